#pragma once
// In-place ascending sort of the calibration and fitting tools. The first
// element of a range is the pivot; elements are exchanged from both ends
// towards the middle and the pivot is put in its place.

template <typename T>
void quick_sort(T *values, int low, int high)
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
            quick_sort(values, low, i - 1);
            low = i + 1;
        } else {
            quick_sort(values, i + 1, high);
            high = i - 1;
        }
    }
}
