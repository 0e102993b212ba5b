// In-place ascending sort of the production tools. The first element of a
// range is the pivot; elements are exchanged from both ends towards the
// middle and the pivot is put in its place.
#include <utility>

#include "ToolBox.h"

namespace {
template <typename T>
void quickSort(T *values, int low, int high)
{
    while (low < high) {
        const T pivot = values[low];
        int i = low;
        int j = high;
        while (i < j) {
            while (i < j && !(values[j] < pivot)) {
                --j;
            }
            values[i] = values[j];
            while (i < j && !(pivot < values[i])) {
                ++i;
            }
            values[j] = values[i];
        }
        values[i] = pivot;
        // The smaller part by recursion, the larger by the loop: the depth
        // stays logarithmic even for input sorted the wrong way round.
        if (i - low < high - i) {
            quickSort(values, low, i - 1);
            low = i + 1;
        } else {
            quickSort(values, i + 1, high);
            high = i - 1;
        }
    }
}
}  // namespace

void ToolBox::QuickSort(unsigned short *values, int low, int high) { quickSort(values, low, high); }
void ToolBox::QuickSort(short *values, int low, int high) { quickSort(values, low, high); }
void ToolBox::QuickSort(double *values, int low, int high) { quickSort(values, low, high); }
void ToolBox::QuickSort(float *values, int low, int high) { quickSort(values, low, high); }
