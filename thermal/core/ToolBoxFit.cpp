// Production tools: least-squares polynomial fits by the normal equations,
// their Gaussian elimination, evaluation and rounding.
#include <climits>
#include <cmath>
#include <utility>

#include "ToolBox.h"

namespace {
constexpr int kMaxDegree = 4;
}

int ToolBox::DoubleToInt(double value)
{
    // Half away from zero; beyond the int range the nearest end rather than an
    // undefined conversion.
    const double rounded = value >= 0.0 ? value + 0.5 : value - 0.5;
    // The test is negated so that NaN, which fails any ordered comparison, also returns here with
    // INT_MIN and never reaches the cast.
    if (!(rounded > static_cast<double>(INT_MIN) - 1.0)) {
        return INT_MIN;
    }
    if (!(rounded < static_cast<double>(INT_MAX) + 1.0)) {
        return INT_MAX;
    }
    return static_cast<int>(rounded);
}

// The constant term comes first, the order in which Polyfit with degree 2 writes its coefficients:
// {1, 2, 3} at x = 2 gives 1 + 4 + 12 = 17.
double ToolBox::Polyval(double x, const double *coef) { return coef[0] + coef[1] * x + coef[2] * x * x; }

// Returns 1 for a curve that never falls. Equal neighbours are allowed, and a length of 0 or 1
// passes without a read.
int ToolBox::IfLegalCurve(const short *curve, int length)
{
    for (int i = 1; i < length; ++i) {
        if (curve[i] < curve[i - 1]) {
            return 0;
        }
    }
    return 1;
}

// A is n x n in row-major order. Both A and b are worked on in place, so a caller that still needs
// them must pass copies. Swapping in the largest pivot keeps the factors at 1 or less in size and
// limits rounding error.
int ToolBox::GaussSolve(int n, double *A, double *solution, double *b)
{
    if (A == nullptr || solution == nullptr || b == nullptr) {
        logError("A:%p, solution:%p, b:%p", static_cast<void *>(A), static_cast<void *>(solution),
                 static_cast<void *>(b));
        return ITA_NULL_PTR_ERR;
    }
    if (n < 1) {
        logError("n:%d", n);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    auto at = [A, n](int r, int c) -> double & { return A[r * n + c]; };
    for (int i = 0; i < n; ++i) {
        // Every row below may hold the pivot, the last one included.
        int pivot = i;
        for (int r = i + 1; r < n; ++r) {
            if (std::fabs(at(r, i)) > std::fabs(at(pivot, i))) {
                pivot = r;
            }
        }
        if (pivot != i) {
            for (int c = 0; c < n; ++c) {
                std::swap(at(i, c), at(pivot, c));
            }
            std::swap(b[i], b[pivot]);
        }
        // The column's largest entry is already here, so a zero means no remaining row can supply
        // a pivot. solution is still unwritten at this point.
        if (at(i, i) == 0.0) {
            logError("GaussSolve singular at %d", i);
            return ITA_DIV_ZERO_ERROR;
        }
        for (int r = i + 1; r < n; ++r) {
            // Taken before the loop, whose first step overwrites at(r, i).
            const double factor = at(r, i) / at(i, i);
            for (int c = i; c < n; ++c) {
                at(r, c) -= factor * at(i, c);
            }
            b[r] -= factor * b[i];
        }
    }
    // Runs upward from the last row because each row needs the solution entries after its own.
    for (int i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int c = i + 1; c < n; ++c) {
            sum -= at(i, c) * solution[c];
        }
        solution[i] = sum / at(i, i);
    }
    return 0;
}

// Entry (r, c) of the normal equations is the sum of x^(r+c), so 2 * degree + 1 power sums fill
// the whole matrix. For points (0,1), (1,3), (2,5) and degree 1 the sums are 3, 3, 5 and the right
// side is 9, 13, which solves to coef {1, 2}.
int ToolBox::Polyfit(int n, const double *x, const double *y, int degree, double *coef)
{
    if (x == nullptr || y == nullptr || coef == nullptr) {
        logError("x:%p, y:%p, coef:%p", static_cast<const void *>(x), static_cast<const void *>(y),
                 static_cast<void *>(coef));
        return ITA_NULL_PTR_ERR;
    }
    // Fewer points than coefficients leave the normal equations singular.
    if (degree < 0 || degree > kMaxDegree || n < degree + 1) {
        logError("n:%d, degree:%d", n, degree);
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    const int size = degree + 1;
    double powerSums[2 * kMaxDegree + 1] = {};
    double rhs[kMaxDegree + 1] = {};
    for (int i = 0; i < n; ++i) {
        double p = 1.0;
        for (int k = 0; k <= 2 * degree; ++k) {
            powerSums[k] += p;
            if (k <= degree) {
                rhs[k] += y[i] * p;
            }
            p *= x[i];
        }
    }
    double matrix[(kMaxDegree + 1) * (kMaxDegree + 1)];
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            // Rows are packed at size entries, not at the array's full width, because GaussSolve
            // indexes with r * n + c.
            matrix[r * size + c] = powerSums[r + c];
        }
    }
    // Repeated x values can still make the system singular: two points at x = 1 with degree 1
    // leave a zero pivot, and that error code is passed on.
    return GaussSolve(size, matrix, coef, rhs);
}
