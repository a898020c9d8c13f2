#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

namespace QuarvelKit {

// A stable sort whose exact procedure is fixed: insertion sort below 64 elements, otherwise a natural-run merge
// sort with minimum runs of 32 to 64 elements. The position sort's comparators are not strict weak orders (rows
// chain through their tolerance band), so their outcome depends on which elements the sort compares, and the
// standard library's sorts neither promise a procedure nor tolerate such comparators.
//
// `isOrderedBefore(p, q)` tells whether p goes before q; elements that neither orders before the other keep their
// input order.
template <class Element, class Comparator> class StableSort {
public:
    static void sort(std::vector<Element>& elements, Comparator isOrderedBefore) {
        StableSort sorter(elements, isOrderedBefore);
        sorter.run();
    }

private:
    struct Run {
        std::size_t start;
        std::size_t end;
        std::size_t count() const { return end - start; }
    };

    static constexpr std::size_t insertionSortLimit = 64;
    static constexpr int minimumRunBits = 6;

    StableSort(std::vector<Element>& elements, Comparator& isOrderedBefore)
        : elements_(elements), isOrderedBefore_(isOrderedBefore) {}

    void run() {
        std::size_t count = elements_.size();
        if (count < insertionSortLimit) {
            insertionSort(0, count, std::min<std::size_t>(1, count));
            return;
        }
        std::size_t minimumRun = minimumRunLength(count);
        std::size_t start = 0;
        while (start < count) {
            auto [end, isDescending] = nextRun(start);
            if (isDescending) {
                std::reverse(elements_.begin() + start, elements_.begin() + end);
            }
            if (end < count && end - start < minimumRun) {
                std::size_t extendedEnd = std::min(count, start + minimumRun);
                insertionSort(start, extendedEnd, end);
                end = extendedEnd;
            }
            runs_.push_back({start, end});
            mergeTopRuns();
            start = end;
        }
        while (runs_.size() > 1) {
            mergeRuns(runs_.size() - 1);
        }
    }

    // The count shifted right until six significant bits remain, plus one when a bit shifted out was set.
    static std::size_t minimumRunLength(std::size_t count) {
        int shift = std::bit_width(count) - minimumRunBits;
        std::size_t mask = (std::size_t(1) << shift) - 1;
        return (count >> shift) + ((count & mask) == 0 ? 0 : 1);
    }

    // Sorts [start, end) whose prefix [start, sortedEnd) is sorted already.
    void insertionSort(std::size_t start, std::size_t end, std::size_t sortedEnd) {
        for (; sortedEnd < end; ++sortedEnd) {
            for (std::size_t index = sortedEnd; index > start; --index) {
                if (!isOrderedBefore_(elements_[index], elements_[index - 1])) {
                    break;
                }
                std::swap(elements_[index], elements_[index - 1]);
            }
        }
    }

    // The end of the run that starts at `start`, and whether it descends: a run extends while each element orders
    // before its predecessor exactly when the second element ordered before the first.
    std::pair<std::size_t, bool> nextRun(std::size_t start) const {
        std::size_t current = start + 1;
        if (current == elements_.size()) {
            return {current, false};
        }
        bool isDescending = isOrderedBefore_(elements_[current], elements_[current - 1]);
        do {
            ++current;
        } while (current < elements_.size() &&
                 isDescending == isOrderedBefore_(elements_[current], elements_[current - 1]));
        return {current, isDescending};
    }

    // Keeps the stack of runs balanced, naming the top four W, X, Y, Z with Z on top.
    void mergeTopRuns() {
        while (runs_.size() > 1) {
            std::size_t last = runs_.size() - 1;
            bool wIsTooShort =
                last >= 3 && runs_[last - 3].count() <= runs_[last - 2].count() + runs_[last - 1].count();
            bool xIsTooShort = last >= 2 && runs_[last - 2].count() <= runs_[last - 1].count() + runs_[last].count();
            if (wIsTooShort || xIsTooShort) {
                if (runs_[last - 2].count() < runs_[last].count()) {
                    --last;
                }
            } else if (runs_[last - 1].count() > runs_[last].count()) {
                return;
            }
            mergeRuns(last);
        }
    }

    // Merges the run at `index` into the one before it.
    void mergeRuns(std::size_t index) {
        Run& low = runs_[index - 1];
        const Run& high = runs_[index];
        merge(low.start, high.start, high.end);
        low.end = high.end;
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
    }

    // An element of the right run goes before one of the left run only when it orders before it.
    void merge(std::size_t low, std::size_t middle, std::size_t high) {
        if (middle - low < high - middle) {
            mergeForward(low, middle, high);
        } else {
            mergeBackward(low, middle, high);
        }
    }

    void mergeForward(std::size_t low, std::size_t middle, std::size_t high) {
        std::vector<Element> left(std::make_move_iterator(elements_.begin() + low),
                                  std::make_move_iterator(elements_.begin() + middle));
        std::size_t source = 0;
        std::size_t right = middle;
        std::size_t destination = low;
        while (source < left.size() && right < high) {
            if (isOrderedBefore_(elements_[right], left[source])) {
                elements_[destination++] = std::move(elements_[right++]);
            } else {
                elements_[destination++] = std::move(left[source++]);
            }
        }
        while (source < left.size()) {
            elements_[destination++] = std::move(left[source++]);
        }
    }

    void mergeBackward(std::size_t low, std::size_t middle, std::size_t high) {
        std::vector<Element> right(std::make_move_iterator(elements_.begin() + middle),
                                   std::make_move_iterator(elements_.begin() + high));
        std::size_t source = right.size();
        std::size_t left = middle;
        std::size_t destination = high;
        while (source > 0 && left > low) {
            if (isOrderedBefore_(right[source - 1], elements_[left - 1])) {
                elements_[--destination] = std::move(elements_[--left]);
            } else {
                elements_[--destination] = std::move(right[--source]);
            }
        }
        while (source > 0) {
            elements_[--destination] = std::move(right[--source]);
        }
    }

    std::vector<Element>& elements_;
    Comparator& isOrderedBefore_;
    std::vector<Run> runs_;
};

template <class Element, class Comparator> void stableSort(std::vector<Element>& elements, Comparator isOrderedBefore) {
    StableSort<Element, Comparator>::sort(elements, isOrderedBefore);
}

} // namespace QuarvelKit
