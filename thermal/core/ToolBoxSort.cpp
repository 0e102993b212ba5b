// In-place ascending sorts of the production tools.
#include "QuickSort.h"
#include "ToolBox.h"

// The four overloads differ only in element type and hand both bounds on unchanged, so quick_sort
// alone decides what low and high mean.
void ToolBox::QuickSort(unsigned short *values, int low, int high) { quick_sort(values, low, high); }
void ToolBox::QuickSort(short *values, int low, int high) { quick_sort(values, low, high); }
void ToolBox::QuickSort(double *values, int low, int high) { quick_sort(values, low, high); }
void ToolBox::QuickSort(float *values, int low, int high) { quick_sort(values, low, high); }
