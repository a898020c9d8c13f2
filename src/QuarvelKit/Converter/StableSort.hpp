#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

namespace QuarvelKit {

// Elements that each stand for themselves alone.
struct SingleCopies {
    template <class Element> static constexpr std::size_t count(const Element&) { return 1; }
};

// A stable sort whose exact procedure is fixed: insertion sort below 64 elements, otherwise a natural-run merge
// sort with minimum runs of 32 to 64 elements. The position sort's comparators are not strict weak orders (rows
// chain through their tolerance band), so their outcome depends on which elements the sort compares, and the
// standard library's sorts neither promise a procedure nor tolerate such comparators.
//
// `isOrderedBefore(p, q)` tells whether p goes before q; elements that neither orders before the other keep their
// input order.
//
// An element may stand for several copies that compare alike, none ordered before another (`Copies::count`): the
// elements are then ordered as the copies would be, one by one, and the procedure's counts are counted in copies.
// Copies next to each other in the input stay next to each other, so an element is parted only where the procedure
// parts its copies: where a descending run ends after its first copy, or where a run is filled up to its minimum
// length. `Copies::split(element, n)` gives its first n copies and the rest, which then sort as elements of their
// own.
template <class Element, class Comparator, class Copies = SingleCopies> class StableSort {
public:
    static void sort(std::vector<Element>& elements, Comparator isOrderedBefore, Copies copies = {}) {
        StableSort sorter(elements, isOrderedBefore, copies);
        sorter.run();
    }

private:
    struct Run {
        std::size_t start;
        std::size_t end;
        // Of copies.
        std::size_t count;
    };

    // The elements not yet laid out into runs, the first of them possibly the rest of a parted one.
    class Input {
    public:
        Input(std::vector<Element> elements, Copies& copies) : elements_(std::move(elements)), copies_(copies) {}

        bool isEmpty() const { return next_ == elements_.size(); }
        const Element& front() const { return elements_[next_]; }
        std::size_t frontCount() const { return copies_.count(elements_[next_]); }
        bool hasSecond() const { return next_ + 1 < elements_.size(); }
        const Element& second() const { return elements_[next_ + 1]; }
        Element take() { return std::move(elements_[next_++]); }
        // The first copies of the front element, the rest left in front.
        Element take(std::size_t count) {
            if (count == frontCount()) {
                return take();
            }
            auto [taken, rest] = copies_.split(elements_[next_], count);
            elements_[next_] = std::move(rest);
            return taken;
        }

    private:
        std::vector<Element> elements_;
        std::size_t next_ = 0;
        Copies& copies_;
    };

    static constexpr bool canPartElements = requires(Copies & copies, const Element& element) {
        copies.split(element, std::size_t(1));
    };
    static constexpr std::size_t insertionSortLimit = 64;
    static constexpr int minimumRunBits = 6;

    StableSort(std::vector<Element>& elements, Comparator& isOrderedBefore, Copies& copies)
        : elements_(elements), isOrderedBefore_(isOrderedBefore), copies_(copies) {}

    void run() {
        std::size_t count = 0;
        for (const auto& element : elements_) {
            count += copies_.count(element);
        }
        if (count < insertionSortLimit) {
            insertionSort(0, elements_.size(), std::min<std::size_t>(1, elements_.size()));
            return;
        }
        std::size_t minimumRun = minimumRunLength(count);
        Input input(std::move(elements_), copies_);
        elements_.clear();
        while (!input.isEmpty()) {
            std::size_t start = elements_.size();
            std::size_t runCount = layOutNextRun(input);
            if (!input.isEmpty() && runCount < minimumRun) {
                runCount += extendRun(input, start, minimumRun - runCount);
            }
            runs_.push_back({start, elements_.size(), runCount});
            mergeTopRuns();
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
            insertLast(start, sortedEnd);
        }
    }

    // Moves the element at `index` left past the predecessors, down to `start`, that it orders before.
    void insertLast(std::size_t start, std::size_t index) {
        for (; index > start; --index) {
            if (!isOrderedBefore_(elements_[index], elements_[index - 1])) {
                break;
            }
            std::swap(elements_[index], elements_[index - 1]);
        }
    }

    // Lays out the run that starts the input and returns its count of copies: a run extends while each copy orders
    // before its predecessor exactly when the second copy ordered before the first, and a descending run is
    // reversed. A copy never orders before its twin, so a run that starts with two copies of an element ascends,
    // and a descending run ends after the first copy of an element that has more.
    std::size_t layOutNextRun(Input& input) {
        std::size_t start = elements_.size();
        bool isDescending =
            input.frontCount() == 1 && input.hasSecond() && isOrderedBefore_(input.second(), input.front());
        std::size_t count = 0;
        auto append = [&](Element element) {
            count += copies_.count(element);
            elements_.push_back(std::move(element));
        };
        append(input.take());
        while (!input.isEmpty() && isOrderedBefore_(input.front(), elements_.back()) == isDescending) {
            if constexpr (canPartElements) {
                if (isDescending && input.frontCount() > 1) {
                    append(input.take(1));
                    break;
                }
            }
            append(input.take());
        }
        if (isDescending) {
            std::reverse(elements_.begin() + static_cast<std::ptrdiff_t>(start), elements_.end());
        }
        return count;
    }

    // Inserts copies from the input into the run that starts at `start` until it holds `missing` more, and returns
    // how many it took: fewer when the input ends.
    std::size_t extendRun(Input& input, std::size_t start, std::size_t missing) {
        std::size_t added = 0;
        while (added < missing && !input.isEmpty()) {
            if constexpr (canPartElements) {
                elements_.push_back(input.frontCount() <= missing - added ? input.take() : input.take(missing - added));
            } else {
                elements_.push_back(input.take());
            }
            added += copies_.count(elements_.back());
            insertLast(start, elements_.size() - 1);
        }
        return added;
    }

    // Keeps the stack of runs balanced, naming the top four W, X, Y, Z with Z on top.
    void mergeTopRuns() {
        while (runs_.size() > 1) {
            std::size_t last = runs_.size() - 1;
            bool wIsTooShort = last >= 3 && runs_[last - 3].count <= runs_[last - 2].count + runs_[last - 1].count;
            bool xIsTooShort = last >= 2 && runs_[last - 2].count <= runs_[last - 1].count + runs_[last].count;
            if (wIsTooShort || xIsTooShort) {
                if (runs_[last - 2].count < runs_[last].count) {
                    --last;
                }
            } else if (runs_[last - 1].count > runs_[last].count) {
                return;
            }
            mergeRuns(last);
        }
    }

    // Merges the run at `index` into the one before it.
    void mergeRuns(std::size_t index) {
        Run& low = runs_[index - 1];
        const Run& high = runs_[index];
        merge(low, high);
        low.end = high.end;
        low.count += high.count;
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
    }

    // An element of the right run goes before one of the left run only when it orders before it. Each comparison
    // moves an element with all its copies, since its next copy would compare alike.
    void merge(const Run& low, const Run& high) {
        if (low.count < high.count) {
            mergeForward(low.start, high.start, high.end);
        } else {
            mergeBackward(low.start, high.start, high.end);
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
    Copies& copies_;
    std::vector<Run> runs_;
};

template <class Element, class Comparator> void stableSort(std::vector<Element>& elements, Comparator isOrderedBefore) {
    StableSort<Element, Comparator>::sort(elements, isOrderedBefore);
}

// Sorts elements that each stand for `copies.count(element)` copies that compare alike, as their copies would sort.
template <class Element, class Comparator, class Copies>
void stableSort(std::vector<Element>& elements, Comparator isOrderedBefore, Copies copies) {
    StableSort<Element, Comparator, Copies>::sort(elements, isOrderedBefore, copies);
}

} // namespace QuarvelKit
