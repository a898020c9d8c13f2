#pragma once

// Puts a function of the test's own in the place of one the platform calls through a replaceable pointer (a seam), for
// one scope, and puts the earlier one back when the scope ends.

#include <atomic>

namespace fixture {

template <class Function> class ReplacedSeam {
public:
    ReplacedSeam(std::atomic<Function>& seam, Function replacement) : seam_(seam), previous_(seam.load()) {
        seam_.store(replacement);
    }
    ~ReplacedSeam() { seam_.store(previous_); }
    ReplacedSeam(const ReplacedSeam&) = delete;
    ReplacedSeam& operator=(const ReplacedSeam&) = delete;

    // The function the seam held before, for a replacement that hands calls on to it.
    Function previous() const { return previous_; }

private:
    std::atomic<Function>& seam_;
    Function previous_;
};

} // namespace fixture
