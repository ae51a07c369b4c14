#pragma once

#include <QList>

// Confidence intervals for the mean of independent replications.
namespace ExperimentStats {

// The two-sided Student's t quantile: the t with P(|T| <= t) = confidence for degreesOfFreedom >= 1
// (confidence 0.90 gives t(0.95; df)). Accurate to about 1e-9.
double studentT(double confidence, int degreesOfFreedom);

struct Summary
{
    int count = 0;
    double mean = 0;
    // Half the width of the confidence interval around the mean; NaN with fewer than two values.
    double halfWidth = 0;
    double min = 0;
    double max = 0;
    bool allEqual() const { return count > 0 && min == max; }
};

// confidence: 0.90, 0.95 or 0.99 (any value in (0, 1) works). values must not be empty.
Summary summarize(const QList<double> &values, double confidence);

} // namespace ExperimentStats
