#pragma once

#include <string>

namespace quarveltool {

// Formats numbers as the tool's fixed locale does: no grouping, a point as decimal separator, at least one integer
// digit, and a bounded number of fraction digits rounded half to even on the number's shortest decimal form.
class NumberFormatter {
public:
    constexpr NumberFormatter(int minimumFractionDigits, int maximumFractionDigits)
        : minimumFractionDigits_(minimumFractionDigits), maximumFractionDigits_(maximumFractionDigits) {}

    // The density suffix of exported asset names: 1.5, 2, 0.3.
    static const NumberFormatter maxOneFractionDecimal;
    // The export scales handed to sketchtool: 1.0, 0.667.
    static const NumberFormatter minOneFractionMaxThreeFractionDecimal;

    std::string string(double number) const;

private:
    int minimumFractionDigits_;
    int maximumFractionDigits_;
};

inline const NumberFormatter NumberFormatter::maxOneFractionDecimal{0, 1};
inline const NumberFormatter NumberFormatter::minOneFractionMaxThreeFractionDecimal{1, 3};

} // namespace quarveltool
