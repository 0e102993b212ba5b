/*
 * Public interface of the thermal library: the instance handle, the
 * enumerations and records that cross the boundary, the device callback table
 * and the exported ITA_* functions. Result codes are in ERROR.h.
 *
 * Plain C (C11) so that C and C++ callers share it. Every enumeration value is
 * part of the binary interface: callers store and compare the numbers. Record
 * layouts are fixed and checked below; the library and the caller must be
 * built with the same natural alignment.
 */
#ifndef ITA_ITADTD_H
#define ITA_ITADTD_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "ERROR.h"

#ifdef __cplusplus
#define ITA_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define ITA_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* The exported functions keep default visibility; everything else of the
 * library is built hidden. */
#define ITA_API __attribute__((visibility("default")))

/* Instance handle: the address of the instance object as an unsigned
 * pointer-sized value widened to 64 bits. 0 means no instance. */
typedef uint64_t HANDLE_T;

/* ---------------------------------------------------------------------------
 * Enumerations (32-bit values)
 * ------------------------------------------------------------------------ */

typedef enum ITAMode ITA_ENUM_BASE {
    ITA_X16 = 0,      /* raw detector frames: the library runs shutter, NUC and background */
    ITA_MCU_X16 = 1,  /* the module's controller performs the NUC */
    ITA_Y16 = 2,      /* corrected frames arrive */
    ITA_FPGA_Y16 = 3
} ITAMode;

typedef enum ITARange ITA_ENUM_BASE {
    ITA_HUMAN_BODY = 0,
    ITA_INDUSTRY_LOW = 1,
    ITA_INDUSTRY_HIGH = 2,
    ITA_CUSTOM_RANGE1 = 3,
    ITA_CUSTOM_RANGE2 = 4,
    ITA_CUSTOM_RANGE3 = 5,
    ITA_CUSTOM_RANGE4 = 6
} ITARange, ITA_RANGE;

typedef enum ITASensorValue ITA_ENUM_BASE {
    ITA_AD_VALUE = 0,
    ITA_TEMP_VALUE = 1
} ITASensorValue, ITA_SENSOR_VALUE;

typedef enum ITATempType ITA_ENUM_BASE {
    ITA_SHUTTER_TEMP = 0,
    ITA_FPA_TEMP = 1,
    ITA_LENS_TEMP = 2
} ITATempType, ITA_TEMP_TYPE;

typedef enum ITAShutterStatus ITA_ENUM_BASE {
    ITA_STATUS_OPEN = 0,
    ITA_STATUS_CLOSE = 1,
    ITA_STATUS_COMPENSATE = 2
} ITAShutterStatus, ITA_SHUTTER_STATUS;

typedef enum ITAMatrixType ITA_ENUM_BASE {
    ITA_NORMAL_MATRIX = 0,
    ITA_FAST_MATRIX = 1
} ITAMatrixType, ITA_MATRIX_TYPE;

typedef enum ITASwitch ITA_ENUM_BASE { ITA_DISABLE = 0, ITA_ENABLE = 1 } ITASwitch, ITA_SWITCH;

typedef enum ITAPixelFormat ITA_ENUM_BASE {
    ITA_RGB888 = 0,
    ITA_BGR888 = 1,
    ITA_RGBA8888 = 2,
    ITA_RGB565 = 3,
    ITA_YUV422_YUYV = 4,
    ITA_YUV422_UYVY = 5,
    ITA_YUV422_Plane = 6,
    ITA_YVU422_Plane = 7,
    ITA_YUV420_YUYV = 8,
    ITA_YUV420_UYVY = 9,
    ITA_YUV420_Plane = 10,
    ITA_YVU420_Plane = 11
} ITAPixelFormat, ITA_PIXEL_FORMAT;

/* The 26 built-in palettes; custom palettes take the numbers from 26 on. */
typedef enum ITAPaletteType ITA_ENUM_BASE {
    ITA_WHITE_HEAT = 0,
    ITA_LAVA = 1,
    ITA_IRON_RED = 2,
    ITA_HOT_IRON = 3,
    ITA_MEDICAL_TREAT = 4,
    ITA_ARCTIC = 5,
    ITA_RAINBOW = 6,
    ITA_RAINBOW_EX = 7,
    ITA_BLACK_HOT = 8,
    ITA_BODY_SCREEN = 9,
    ITA_RED_TINT = 10,
    ITA_BLUE_HOT = 11,
    ITA_GREEN_HOT = 12,
    ITA_MEDICAL_TREAT1 = 13,
    ITA_MEDICAL_TREAT2 = 14,
    ITA_MEDICAL_TREAT3 = 15,
    ITA_RAINBOW3 = 16,
    ITA_RED_TINT2 = 17,
    ITA_RED_TINT3 = 18,
    ITA_ICE_FIRE = 19,
    ITA_REVERSE_ICEFIRE = 20,
    ITA_STEPS = 21,
    ITA_SEPIA = 22,
    ITA_WINTER = 23,
    ITA_HIGH_LIGHT = 24,
    ITA_AMBER = 25
} ITAPaletteType, ITA_PALETTE_TYPE;

typedef enum ITARotateType ITA_ENUM_BASE {
    ITA_ROTATE_NONE = 0,
    ITA_ROTATE_90 = 1,
    ITA_ROTATE_180 = 2,
    ITA_ROTATE_270 = 3
} ITARotateType, ITA_ROTATE_TYPE;

typedef enum ITAFlipType ITA_ENUM_BASE {
    ITA_FLIP_NONE = 0,
    ITA_FLIP_HORIZONTAL = 1,
    ITA_FLIP_VERTICAL = 2,
    ITA_FLIP_HOR_VER = 3
} ITAFlipType, ITA_FLIP_TYPE;

typedef enum ITADRTType ITA_ENUM_BASE {
    ITA_DRT_LINEAR = 0,
    ITA_DRT_PLATHE = 1,
    ITA_DRT_MIX = 2,
    ITA_DRT_MANUAL = 3
} ITADRTType, ITA_DRT_TYPE;

typedef enum ITAEqualLineType ITA_ENUM_BASE {
    ITA_EQUAL_NONE = 0,
    ITA_EQUAL_HIGH = 1,
    ITA_EQUAL_LOW = 2,
    ITA_EQUAL_HIGHLOW = 3,
    ITA_EQUAL_MIDDLE = 4
} ITAEqualLineType, ITA_EQUAL_LINE_TYPE;

typedef enum ITADebugType ITA_ENUM_BASE {
    ITA_SET_DEBUGGING = 0,
    ITA_DEBUGGING_PATH = 1,
    ITA_DEBUGGING_MODE = 2,
    ITA_SNAPSHOT = 3,
    ITA_START_RECORD = 4,
    ITA_STOP_RECORD = 5,
    ITA_MEMORY_USAGE = 6,
    ITA_ISP_CONSUME = 7,
    ITA_SET_ALGORCOSTTIME = 8
} ITADebugType;

typedef enum ITACorrectType ITA_ENUM_BASE {
    ITA_TRY_CORRECT_POINT = 0,
    ITA_CORRECT_POINT = 1,
    ITA_SAVE_POINTS = 2
} ITACorrectType, ITA_CORRECT_TYPE;

typedef enum ITACalibrateType ITA_ENUM_BASE {
    ITA_NEAR_KF_AUTO = 0,
    ITA_NEAR_B_AUTO = 1,
    ITA_FAR_KF_AUTO = 2,
    ITA_FAR_B_AUTO = 3,
    ITA_NEAR_KF_MANUAL = 4,
    ITA_NEAR_B_MANUAL = 5,
    ITA_FAR_KF_MANUAL = 6,
    ITA_FAR_B_MANUAL = 7,
    ITA_KF = 8,
    ITA_DELTA_Y16Z = 9,
    ITA_DELTA_Y16J_A = 10,
    ITA_DELTA_Y16J_B = 11,
    ITA_DELTA_Y16J_C = 12,
    ITA_TEMPTHR = 13,
    ITA_A0 = 14,
    ITA_B0 = 15,
    ITA_A1 = 16,
    ITA_B1 = 17
} ITACalibrateType, ITA_CALIBRATE_TYPE;

typedef enum ITAEventType ITA_ENUM_BASE {
    ITA_NUC_BEGIN = 0,
    ITA_NUC_END = 1,
    ITA_SHUTTER_BEGIN = 2,
    ITA_SHUTTER_END = 3,
    ITA_AF_BEGIN = 4,
    ITA_AF_END = 5
} ITAEventType, ITA_EVENT_TYPE;

/* The lens. */
typedef enum ITAFieldAngle ITA_ENUM_BASE {
    ITA_ANGLE_56 = 0,
    ITA_ANGLE_25 = 1,
    ITA_ANGLE_120 = 2,
    ITA_ANGLE_50 = 3,
    ITA_ANGLE_90 = 4,
    ITA_ANGLE_33 = 5,
    ITA_ANGLE_25_F11 = 6,
    ITA_ANGLE_45 = 7,
    ITA_ANGLE_15 = 8,
    ITA_ANGLE_6 = 9,
    ITA_CUSTOM_LENS1 = 10,
    ITA_CUSTOM_LENS2 = 11,
    ITA_CUSTOM_LENS3 = 12
} ITAFieldAngle, ITA_FIELD_ANGLE;

/* Operations of ITA_BaseControl. */
typedef enum ITABCType ITA_ENUM_BASE {
    ITA_SHUTTER_NOW = 0,
    ITA_AUTO_SHUTTER = 1,
    ITA_SHUTTER_TIME = 2,
    ITA_SINGLE_STEP_TIME = 3,
    ITA_STEP_DELAY_TIME = 4,
    ITA_B_DELAY = 5,
    ITA_GET_SHUTTER_STATUS = 6,
    ITA_FIRST_NUC_FINISH = 7,
    ITA_DO_NUC = 8,
    ITA_AUTO_GEARS = 9,
    ITA_CHANGE_GEAR = 10,
    ITA_SHUTTER_POLICY = 11,
    ITA_CLOSE_SHUTTER = 12,
    ITA_OPEN_SHUTTER = 13,
    ITA_IMAGE_PROCESS = 14,
    ITA_SET_FRAMERATE = 15,
    ITA_GET_FRAMERATE = 16,
    ITA_SET_CONSUME = 17,
    ITA_NUC_REPEAT_CORRECTION = 18,
    ITA_NUC_ANOTHER_SHUTTER = 19,
    ITA_NUC_REPEAT_THRESHOLD = 20,
    ITA_AUTO_FOCUS = 21,
    ITA_AF_NEAR = 22,
    ITA_AF_FAR = 23,
    ITA_STEP_NEAR = 24,
    ITA_STEP_FAR = 25,
    ITA_SET_OpenMPAccelerateCore = 26,
    ITA_CH_DELAY = 27,
    ITA_SET_CHSTATUS = 28
} ITABCType;

/* Operations of ITA_ImageControl. */
typedef enum ITAICType ITA_ENUM_BASE {
    ITA_SET_FORMAT = 0,
    ITA_SET_PALETTE = 1,
    ITA_SET_SCALE = 2,
    ITA_SET_CONTRAST = 3,
    ITA_SET_BRIGHTNESS = 4,
    ITA_SET_ROTATE = 5,
    ITA_SET_FLIP = 6,
    ITA_SET_REVERSE = 7,
    ITA_SET_HSM_WEIGHT = 8,
    ITA_SET_HSM_STAYTHR = 9,
    ITA_SET_HSM_STAYWEIGHT = 10,
    ITA_HSM_INTERVAL = 11,
    ITA_HSM_MIDFILTER = 12,
    ITA_HSM_MIDFILTER_WINSIZE = 13,
    ITA_HSM_DELTA_UPTHR = 14,
    ITA_HSM_DELTA_DOWNTHR = 15,
    ITA_HSM_POINT_THR = 16,
    ITA_TIME_FILTER = 17,
    ITA_SPATIAL_FILTER = 18,
    ITA_REMOVE_VERTICAL = 19,
    ITA_REMOVE_HORIZONTAL = 20,
    ITA_HSM = 21,
    ITA_SHARPENING = 22,
    ITA_DETAIL_ENHANCE = 23,
    ITA_BLOCK_HISTOGRAM = 24,
    ITA_GAMMA_CORRECTION = 25,
    ITA_Y8_ADJUSTBC = 26,
    ITA_DRT_Y8 = 27,
    ITA_TFF_STD = 28,
    ITA_RESTRAIN_RANGE = 29,
    ITA_DISCARD_UPRATIO = 30,
    ITA_DISCARD_DOWNRATIO = 31,
    ITA_MIX_THRLOW = 32,
    ITA_MIX_THRHIGH = 33,
    ITA_HEQ_PLAT_THRESH = 34,
    ITA_HEQ_RANGE_MAX = 35,
    ITA_HEQ_MIDVALUE = 36,
    ITA_IIE_ENHANCE_COEF = 37,
    ITA_IIE_GAUSS_STD = 38,
    ITA_GMC_GAMMA = 39,
    ITA_GMC_TYPE = 40,
    ITA_SET_ZOOM = 41,
    ITA_SET_LAPLACE_WEIGHT = 42,
    ITA_AUTO_RPBDPS = 43,
    ITA_LINEAR_RESTRAIN_RANGETHR = 44
} ITAICType;

/* Operations of ITA_MeasureControl, in the library's numbering (an older
 * application header lacks ITA_EXTRA_TRANS_CORR and numbers the later ones
 * one lower; 0, 1, 3 and 6 agree in both). */
typedef enum ITAMCType ITA_ENUM_BASE {
    ITA_SET_DISTANCE = 0,
    ITA_SET_EMISS = 1,
    ITA_SET_TRANSMIT = 2,
    ITA_REFLECT_TEMP = 3,
    ITA_SET_ENVIRON = 4,
    ITA_GET_ENVIRON = 5,
    ITA_GET_FPA_TEMP = 6,
    ITA_ENVIRON_CORR = 7,
    ITA_LENS_CORR = 8,
    ITA_DISTANCE_COMPEN = 9,
    ITA_EMISS_CORR = 10,
    ITA_TRANS_CORR = 11,
    ITA_EXTRA_TRANS_CORR = 12,
    ITA_LOW_LENS_CORR_K = 13,
    ITA_HIGH_LENS_CORR_K = 14,
    ITA_OTHER_LENS_CORR_K = 15,
    ITA_SHUTTER_CORR = 16,
    ITA_LOW_SHUTTER_CORR_K = 17,
    ITA_HIGH_SHUTTER_CORR_K = 18,
    ITA_OTHER_SHUTTER_CORR_K = 19,
    ITA_SUB_AVGB = 20,
    ITA_GET_AVGB = 21,
    ITA_CENTRAL_TEMPER = 22,
    ITA_SET_HUMI = 23,
    ITA_HUMI_CORR = 24,
    ITA_SET_TRANS_TEMP = 25,
    ITA_SET_EXTRA_TRANS_TEMP = 26,
    ITA_SET_EXTRA_TRANSMIT = 27,
    ITA_TEMP_CORR = 28
} ITAMCType;

/* Operations of ITA_DetectorControl; they act at the next
 * ITA_ConfigureDetector. */
typedef enum ITADCType ITA_ENUM_BASE {
    ITA_DETECTOR_OPTION0 = 0,   /* int 0 or 1 */
    ITA_DETECTOR_OPTION1 = 1,   /* int 0 or 1 */
    ITA_DETECTOR_FRAMERATE = 2  /* int 1..30 */
} ITADCType;

/* Product type of an instance (no names in the interface): 0 a module driven
 * over I2C, 1 the 120x90 module driven over SPI, 2 and above modules with
 * thermo-electric stabilisation (TEC). */
typedef int ITAProductType;

typedef enum ITAPaletteOPType ITA_ENUM_BASE {
    ITA_PALETTE_OP_ADD = 0,
    ITA_PALETTE_OP_UPDATE = 1,
    ITA_PALETTE_OP_DELETE = 2
} ITAPaletteOPType;

typedef enum ITADataType ITA_ENUM_BASE { ITA_DATA_Y8 = 0, ITA_DATA_Y16 = 1 } ITADataType;

/* Any value other than ITA_Y8_LIMITED_RANGE means full range. */
typedef enum ITAY8DataMode ITA_ENUM_BASE {
    ITA_Y8_FULL_RANGE = 0,
    ITA_Y8_LIMITED_RANGE = 1
} ITAY8DataMode;

/* Operations of ITA_PotCoverRestrain: 0 and 1 take an ITA_POT_COVER_MODEL,
 * the others an int. */
typedef enum ITAPotCoverType ITA_ENUM_BASE {
    ITA_POTCOVER_GET_MODEL = 0,
    ITA_POTCOVER_SET_MODEL = 1,
    ITA_POTCOVER_SET_CAPTURE = 2,   /* 0 or 1 */
    ITA_POTCOVER_GET_CAPTURE = 3,
    ITA_POTCOVER_SET_ALGOTYPE = 4,  /* 0..2 */
    ITA_POTCOVER_GET_ALGOTYPE = 5,
    ITA_POTCOVER_SET_SWITCH = 6,    /* 0 or 1 */
    ITA_POTCOVER_GET_SWITCH = 7
} ITAPotCoverType;

typedef enum ITAAccelerateType ITA_ENUM_BASE {
    ITA_ACCELERATE_NONE = 0,
    ITA_ACCELERATE_NEON = 1,
    ITA_ACCELERATE_NEON_AARCH64 = 2,
    ITA_ACCELERATE_OPENMP = 3,
    ITA_ACCELERATE_GPU = 4
} ITAAccelerateType;

typedef enum ITAlgorType ITA_ENUM_BASE {
    ITA_ALGOR_ZOOMY16 = 0,
    ITA_ALGOR_SRBICUBIC = 1
} ITAlgorType;

typedef enum ITAAFCalibrate ITA_ENUM_BASE {
    ITA_AF_CALIBRATE_DIFF = 0,
    ITA_AF_CALIBRATE_LASER = 1
} ITAAFCalibrate;

typedef enum ITAAFInfo ITA_ENUM_BASE {
    ITA_AF_INFO_BASE = 0,
    ITA_AF_INFO_LASER = 1,
    ITA_AF_INFO_CONTRAST = 2
} ITAAFInfo;

/* Settings of the hall-sensor lens taken by the laser autofocus, all hall
 * counts or speeds of the lens driver. */
typedef struct ITA_FOCUS_BASE_CFG {
    int LimitNear;            /* hall value at the near end */
    int LimitFar;             /* hall value at the far end */
    int return_diff;          /* hysteresis between the travel directions; 0 keeps the offsets */
} ITA_FOCUS_BASE_CFG;

typedef struct ITA_FOCUS_LASER_CFG {
    int s32Length;            /* half-width of the window around the table position */
    int s32FastSpeed;
    int s32LowSpeed;
    int s32Diff;              /* final correction */
    int laser_diff;           /* offset of the best position from the table */
} ITA_FOCUS_LASER_CFG;

typedef struct ITA_FOCUS_CONTRAST_CFG {
    int s32Length;            /* half-width of the slow window */
    int s32FastSpeed;
    int s32LowSpeed;
    int s32LowDiff;           /* offset from the rough peak and final correction */
    int s32LastDiff;
    int s32ThresholdRatio;    /* per mille of the start clarity that counts as rising */
    int s32ThresholdN1;       /* samples without a new maximum that end a rising sweep */
    int s32ThresholdN2;       /* ... that end a flat sweep */
} ITA_FOCUS_CONTRAST_CFG;

/* One sample of a drift recording. */
typedef struct ITA_DRIFT_INFO {
    int shutterFlag;          /* non-zero: a shutter event; the Y16 level restarts after it */
    short y16;
    float shutterTemp;        /* degrees C */
    float lensTemp;           /* degrees C */
} ITA_DRIFT_INFO;

typedef enum ITA_ADDBADLINE_MODE ITA_ENUM_BASE {
    ITA_BADLINE_ROW = 0,
    ITA_BADLINE_COLUMN = 1
} ITA_ADDBADLINE_MODE;

typedef enum ITA_DISTANCECOFF_MODE ITA_ENUM_BASE {
    ITA_DISTANCECOFF_LINEAR = 0,
    ITA_DISTANCECOFF_QUADRATIC = 1
} ITA_DISTANCECOFF_MODE;

typedef enum ITA_IFCONSISTENCY_TYPE ITA_ENUM_BASE {
    ITA_NOT_CONSISTENT = 0,
    ITA_CONSISTENT = 1
} ITA_IFCONSISTENCY_TYPE;

/* Shapes of the region analysis. Any value not listed is a polygon whose
 * vertices are given in order; 0 is refused. */
typedef enum ITAShapeType ITA_ENUM_BASE {
    ITA_SHAPE_TYPE_NONE = 0,
    ITA_SHAPE_TYPE_POINT = 1,      /* 1 vertex */
    ITA_SHAPE_TYPE_LINE = 2,       /* 2 end points */
    ITA_SHAPE_TYPE_RECTANGLE = 4,  /* 2 opposite corners */
    ITA_SHAPE_TYPE_CIRCLE = 8,     /* corners of the bounding square */
    ITA_SHAPE_TYPE_ELLIPSE = 9,    /* corners of the bounding box */
    ITA_SHAPE_TYPE_POLYGON = 10
} ITAShapeType;

ITA_STATIC_ASSERT(sizeof(ITARange) == 4 && sizeof(ITAMCType) == 4 && sizeof(ITAShapeType) == 4,
                  "enumerations are 32-bit");
ITA_STATIC_ASSERT(sizeof(ITA_RESULT) == 4 && (ITA_RESULT)-1 < 0, "result codes are signed 32-bit");

/* ---------------------------------------------------------------------------
 * Records
 * ------------------------------------------------------------------------ */

typedef struct ITA_IMG_INFO {
    int imgDataLen; /* bytes of the output picture */
    int imgW;       /* output picture size */
    int imgH;
    int y16Len;     /* pixels of the 16-bit image */
    int w;          /* 16-bit image size after rotation */
    int h;
} ITA_IMG_INFO, ITAImgInfo;

/* Per-frame result. Both buffers belong to the library: the first ITA_ISP
 * allocates them and writes their addresses and sizes here; the caller only
 * reads them and never frees them. */
typedef struct ITA_ISP_RES {
    unsigned char *imgDst; /* output picture */
    short *y16Data;        /* corrected 16-bit image */
    ITAImgInfo info;
} ITA_ISP_RES, ITAISPResult;

typedef struct ITA_POINT {
    int x; /* column */
    int y; /* row */
} ITA_POINT, ITAPoint;

typedef struct ITA_VERSION_INFO {
    char version[64];
    int totalNumberOfPalettes;
    int totalNumberOfGears;
    char confVersion[64];
    char moduleCode[24];
    float correctionFactors[9];
    int productType;
} ITA_VERSION_INFO, ITAVersionInfo;

/* Parameter report, filled by ITA_GetParamInfo. Natural alignment, no packing. */
typedef struct ITA_PARAM_INFO {
    ITA_RANGE range;
    int fpaGear;
    bool isAutoGear, isReverse, isSubAvgB, isDebug;
    ITA_DRT_TYPE drtType;
    ITA_EQUAL_LINE_TYPE equalLineType;
    int frameRate;
    float distance, emiss, transmit, reflectTemp;
    ITA_SWITCH environCorr, lensCorr, distanceCompen, emissCorr, transCorr;
    float lowLensCorrK, highLensCorrK, lensCorrK;
    ITA_SWITCH shutterCorr;
    float lowShutterCorrK, highShutterCorrK, shutterCorrK;
    ITA_PIXEL_FORMAT format;
    ITA_PALETTE_TYPE palette;
    float scale;
    int contrast, brightness;
    ITA_ROTATE_TYPE rotate;
    ITA_FLIP_TYPE flip;
    bool isTimeFilter, isSpatialFilter, isRemoveVertical, isRemoveHorizontal, isSharpening,
        isDetailEnhance, isBlockHistogram, isGammaCorrection, isY8AdjustBC, isHsm;
    unsigned char isAutoRpBdPs;
    int tffStd, restrainRange, discardUpratio, mixThrLow, mixThrHigh, discardDownratio,
        heqPlatThresh, heqRangeMax, heqMidvalue, iieEnhanceCoef, iieGaussStd;
    float gmcGamma;
    int gmcType, hsmWeight, hsmStayThr, hsmStayWeight, hsmInterval, hsmMidfilterWinSize,
        hsmDeltaUpthr, hsmDeltaDownthr, hsmPointThr;
    bool isHsmMidfilter;
    float nearKFAuto, nearBAuto, farKFAuto, farBAuto, nearKFManual, nearBManual, farKFManual,
        farBManual, orinalShutterTemp, currentShutterTemp, realTimeShutterTemp, realTimeLensTemp,
        currentLensTemp, realTimeFpaTemp, humidity;
    int zoomType;
    unsigned char coldHotStatus;
    float laplaceWeight;
    int linearRestrainRangethr;
    float fKf, sDeltaY16, fDeltaY16jA, fDeltaY16jB, fDeltaY16jC;
} ITA_PARAM_INFO, ITAParamInfo;

/* Manual dynamic-range compression (ITA_DRT_MANUAL). */
typedef struct ITA_DRT_PARAM {
    short maxY16;
    short minY16;
    float ratio;
} ITA_DRT_PARAM;

/* Isotherm colouring, passed by value: three 32-bit words. */
typedef struct ITA_EQUAL_LINE_PARAM {
    short highY16;  /* upper Y16 bound */
    short lowY16;   /* lower Y16 bound */
    int color;      /* upper-side colour, 0xRRGGBB */
    int otherColor; /* lower-side colour, 0xRRGGBB */
} ITA_EQUAL_LINE_PARAM;

/* One or more consecutive custom palettes of 1024 bytes each (256 entries of
 * R, G, B and an ignored fourth byte). */
typedef struct ITA_PALETTE_INFO {
    int paletteIndex; /* 26 and up */
    unsigned char *data;
    int dataLen;      /* bytes, a positive multiple of 1024 */
} ITA_PALETTE_INFO;

/* Pot-cover model for ITA_POTCOVER_GET_MODEL / ITA_POTCOVER_SET_MODEL. */
typedef struct ITA_POT_COVER_MODEL {
    int w;
    int h;
    short *model; /* w * h values */
} ITA_POT_COVER_MODEL;

/* Measurement settings, passed by value to ITA_SetMeasureInfo and filled by
 * ITA_GetMeasureInfo. Each member mirrors the measurement parameter of the
 * same name. */
typedef struct ITA_MEASURE_INFO {
    uint8_t distanceCompen;
    uint8_t emissCorr;
    uint8_t transCorr;
    uint8_t humiCorr;
    float nearKFAuto, nearBAuto, farKFAuto, farBAuto;
    float nearKFManual, nearBManual, farKFManual, farBManual;
    float highShutterCorrK, lowShutterCorrK, shutterCorrK;
    float highLensCorrK, lowLensCorrK, lensCorrK;
    float distance;
    float emiss;
    float transmit;
    float humidity;
    float reflectTemp;
    float correctDistance;
    float fKf;
    int16_t sDeltaY16;
    uint8_t reserved[6];
    float fDeltaY16jA, fDeltaY16jB, fDeltaY16jC;
} ITA_MEASURE_INFO;

/* User-settable measurement settings of TEC modules (128 bytes, by value).
 * ITA_SetTECInfo refuses negative mtType or lensType, humidity above 100,
 * emiss outside [0.01, 1], distance outside (0, 10000] and windowTransmit
 * outside [0, 1]. */
typedef struct ITA_TEC_INFO {
    int mtType;               /* measuring range */
    int lensType;             /* ITA_FIELD_ANGLE */
    int gain1;                /* x100 */
    int offset1;              /* hundredths of a degree */
    int distanceCoef[9];      /* c1..c9; c7..c9 all -1 select the six-coefficient form */
    int shutterDriftCoef;     /* x100 */
    int lensDriftCoef;        /* x100 */
    int environSlopeCoef;     /* x10000 */
    int environOffsetCoef;    /* x10000 */
    int gain2;                /* x100 */
    int offset2;              /* hundredths of a degree */
    int atmosphereTransmit;   /* percent */
    int y16Offset;            /* added to every raw value */
    unsigned int humidity;    /* percent, 0..100 */
    float emiss;              /* 0.01..1 */
    float distance;           /* m, (0, 10000] */
    float reflectTemp;        /* degrees Celsius */
    float environTemp;
    float atmosphereTemp;
    float windowTransmit;     /* 0..1 */
    float windowTemp;
    /* Correction switches, one bit each: 0 humidity, 1 shutter drift, 2 lens
     * drift, 3 emissivity, 4 distance, 5 ambient, 6 offset, 7 atmosphere,
     * 8 window. Nine switch bytes and the burn-in values that end the record
     * would not both fit in its 128 bytes. */
    uint16_t correctionSwitches;
    uint8_t reserved[2];
    /* Burn-in information of the module's parameter line (reported by
     * ITA_GetTECInfo, ignored by ITA_SetTECInfo): two flags, a 9-bit value and
     * a byte. */
    uint8_t burnBs;
    uint8_t burnBf;
    uint16_t burnBdt;
    uint32_t burnBt;
} ITA_TEC_INFO;

/* A saved scene: measurement parameter block, curves and the instance's
 * reserved data (background state). */
typedef struct ITA_SCENE_PARAM {
    void *paramData;
    int paramDataLen;    /* bytes */
    void *curveData;
    int curveDataLen;    /* bytes */
    void *reservedData;
    int reservedDataLen; /* bytes */
} ITA_SCENE_PARAM;

/* Black-body collections of the factory calibration. */
typedef struct ITA_COLLECT_PARAM {
    int collectType;
    float collectParam;
    float blackTemp; /* degrees Celsius */
} ITA_COLLECT_PARAM;

typedef struct ITA_COLLECT_PARAM_EX {
    int collectType; /* 0 two-point gain factor, 1 one-point offset */
    float blackTemp; /* degrees Celsius */
} ITA_COLLECT_PARAM_EX;

typedef struct ITACalibrateResult {
    int collectNumber;
    float blackTemps[10];
    int16_t y16Avgs[10];
    float measureTemps[10]; /* filled by the fit */
    float errors[10];       /* each collection's temperature error */
} ITACalibrateResult;

/* Region analysis. */
typedef struct ITA_Shape {
    ITA_POINT *vertices;
    int count;
    ITAShapeType type;
} ITA_Shape;

typedef struct ITA_AnalysisY16Info {
    int16_t maxY16;
    int16_t minY16;
    int16_t avgY16;
} ITA_AnalysisY16Info;

typedef struct ITA_AnalysisY16Array {
    ITA_AnalysisY16Info *y16Array; /* count entries */
    int count;
} ITA_AnalysisY16Array;

typedef struct ITA_AnalysisTemp {
    float maxTemp;
    float minTemp;
    float avgTemp;
} ITA_AnalysisTemp;

typedef struct ITA_TempArray {
    ITA_AnalysisTemp *tempArray; /* count entries */
    int count;
} ITA_TempArray;

/* Per-stage image pipeline times, milliseconds. */
typedef struct ITAAlgorCostTime {
    float nuc, rpbp, tff, rvs, rhs, hsm, rn, flip, rotate, iie, drt, gamma, sp, y8adjustbc, zoom,
        psdclr, total;
} ITAAlgorCostTime;

/* ---------------------------------------------------------------------------
 * Callback tables. Every callback receives the camera id given to ITA_Init
 * first and userParam last; a callback returning ITA_RESULT reports 0 for
 * success. A null entry means the facility is absent.
 * ------------------------------------------------------------------------ */

typedef struct ITA_REGISTRY {
    /* Configuration text, asked once at registration; bufferLen is 131072. */
    ITA_RESULT (*ReadConfig)(int cameraID, unsigned char *buffer, int bufferLen, int *length,
                             void *userParam);
    /* A finished log line of the instance. */
    void (*OutputLog)(int cameraID, const char *logText, void *userParam);
    ITA_RESULT (*ShutterControl)(int cameraID, ITA_SHUTTER_STATUS status, void *userParam);
    ITA_RESULT (*DoNUC)(int cameraID, void *userParam);
    ITA_RESULT (*GetSensorTemp)(int cameraID, ITA_TEMP_TYPE tempType, ITA_SENSOR_VALUE *valueType,
                                int *value, float *temp, void *userParam);
    /* I2C detector (all four are needed). */
    ITA_RESULT (*I2COpen)(int cameraID, unsigned char devAddress, void *userParam);
    ITA_RESULT (*I2CClose)(int cameraID, void *userParam);
    ITA_RESULT (*I2CRead)(int cameraID, unsigned char regAddress, unsigned char *value,
                          void *userParam);
    ITA_RESULT (*I2CWrite)(int cameraID, unsigned char regAddress, unsigned char value,
                           void *userParam);
    /* SPI detector and built-in flash (both are needed). */
    ITA_RESULT (*SPITransmit)(int cameraID, unsigned char *txData, unsigned char *rxData,
                              int length, void *userParam);
    ITA_RESULT (*SPIWrite)(int cameraID, unsigned char *data, int length, void *userParam);
    ITA_RESULT (*InternalFlashPrepare)(int cameraID, void *userParam);
    ITA_RESULT (*InternalFlashDone)(int cameraID, void *userParam);
    /* Calibration package of a range. */
    ITA_RESULT (*ReadPackageData)(int cameraID, unsigned char *buffer, int offset, int length,
                                  ITA_RANGE range, void *userParam);
    ITA_RESULT (*ReadPackageDataEx)(int cameraID, unsigned char *buffer, int offset, int length,
                                    ITA_RANGE range, ITA_FIELD_ANGLE lensType, void *lensInfo,
                                    int lensInfoLen, void *userParam);
    ITA_RESULT (*WritePackageData)(int cameraID, unsigned char *buffer, int offset, int length,
                                   ITA_RANGE range, void *userParam);
    ITA_RESULT (*ReadCalibrateParam)(int cameraID, ITA_RANGE range, ITA_CALIBRATE_TYPE type,
                                     float *value, void *userParam);
    ITA_RESULT (*WriteCalibrateParam)(int cameraID, ITA_RANGE range, ITA_CALIBRATE_TYPE type,
                                      float value, void *userParam);
    /* Curve pages of TEC modules. */
    ITA_RESULT (*ReadCurveData)(int cameraID, unsigned char *buffer, int bufferLen, int *length,
                                ITA_FIELD_ANGLE lensType, ITA_RANGE range, int page,
                                void *userParam);
    ITA_RESULT (*ReadCurveDataEx)(int cameraID, unsigned char *buffer, int bufferLen, int *length,
                                  ITA_FIELD_ANGLE lensType, ITA_RANGE range, int page,
                                  void *lensInfo, int lensInfoLen, void *userParam);
    /* Focus motor and its parameters (all three are needed). */
    ITA_RESULT (*PWMDrive)(int cameraID, int duty, int enable, void *userParam);
    ITA_RESULT (*EEPROMWrite)(int cameraID, unsigned short address, unsigned char value,
                              void *userParam);
    ITA_RESULT (*EEPROMRead)(int cameraID, unsigned short address, unsigned char *value,
                             void *userParam);
    /* data is always null. */
    ITA_RESULT (*NotifyEvent)(int cameraID, ITA_EVENT_TYPE event, void *data, void *userParam);
    /* Cold/hot record in the module's private data area. */
    ITA_RESULT (*ReadPrivateData)(int cameraID, unsigned char *buffer, int length,
                                  void *userParam);
    ITA_RESULT (*WritePrivateData)(int cameraID, unsigned char *buffer, int length,
                                   void *userParam);
    void *userParam;
} ITA_REGISTRY, ITARegistry;

/* Hall-sensor lens with laser rangefinder. */
typedef struct ITA_LASERAF_REGISTRY {
    /* Lens hall position by distance for a field angle; 0 on success. */
    ITA_RESULT (*ReadAFTable)(int cameraID, unsigned char *buffer, int bufferLen, int *length,
                              ITA_FIELD_ANGLE lensType, void *userParam);
    /* wait: 1 returns when the position is reached, 0 starts the move. */
    void (*MoveHall)(int cameraID, int hall, int speed, int wait, void *userParam);
    void (*GetClarity)(int cameraID, int *clarity, void *userParam);
    void (*GetLaserDistance)(int cameraID, int *distanceMm, void *userParam);
    void (*StopLens)(int cameraID, void *userParam);
    void (*GetHall)(int cameraID, int *hall, void *userParam);
    void *userParam;
} ITA_LASERAF_REGISTRY;

/* Callbacks of the factory functions. */
typedef void (*ITACollectFinish)(int cameraID, void *userParam);
typedef void (*ITAReviewFinish)(int cameraID, bool pass, float average, float deviation,
                                void *userParam);
typedef void (*ITACollectKFinish)(int cameraID, int gear, unsigned short *data, int length,
                                  void *userParam);
typedef void (*ITAInterceptor)(int cameraID);

/* Sizes and offsets fixed by the binary interface. */
ITA_STATIC_ASSERT(sizeof(ITA_IMG_INFO) == 24, "ITA_IMG_INFO is six ints");
ITA_STATIC_ASSERT(sizeof(ITA_POINT) == 8, "ITA_POINT is two ints");
ITA_STATIC_ASSERT(sizeof(ITA_VERSION_INFO) == 200, "ITA_VERSION_INFO layout");
ITA_STATIC_ASSERT(offsetof(ITA_VERSION_INFO, confVersion) == 72, "ITA_VERSION_INFO layout");
ITA_STATIC_ASSERT(offsetof(ITA_VERSION_INFO, correctionFactors) == 160, "ITA_VERSION_INFO layout");
/* Every member of the parameter report is 1 or 4 bytes wide, so the record is
 * the same on the 32-bit target and a 64-bit host. */
ITA_STATIC_ASSERT(sizeof(ITA_PARAM_INFO) == 312, "ITA_PARAM_INFO layout");
ITA_STATIC_ASSERT(offsetof(ITA_PARAM_INFO, fDeltaY16jC) == 308, "ITA_PARAM_INFO layout");
ITA_STATIC_ASSERT(sizeof(ITA_DRT_PARAM) == 8, "ITA_DRT_PARAM layout");
ITA_STATIC_ASSERT(sizeof(ITA_EQUAL_LINE_PARAM) == 12, "ITA_EQUAL_LINE_PARAM is three words");
ITA_STATIC_ASSERT(sizeof(ITA_MEASURE_INFO) == 108, "ITA_MEASURE_INFO is 108 bytes");
ITA_STATIC_ASSERT(offsetof(ITA_MEASURE_INFO, nearKFAuto) == 4, "ITA_MEASURE_INFO layout");
ITA_STATIC_ASSERT(offsetof(ITA_MEASURE_INFO, highShutterCorrK) == 36, "ITA_MEASURE_INFO layout");
ITA_STATIC_ASSERT(offsetof(ITA_MEASURE_INFO, lensCorrK) == 56, "ITA_MEASURE_INFO layout");
ITA_STATIC_ASSERT(offsetof(ITA_MEASURE_INFO, reflectTemp) == 76, "ITA_MEASURE_INFO layout");
ITA_STATIC_ASSERT(offsetof(ITA_MEASURE_INFO, fKf) == 84, "ITA_MEASURE_INFO layout");
ITA_STATIC_ASSERT(offsetof(ITA_MEASURE_INFO, sDeltaY16) == 88, "ITA_MEASURE_INFO layout");
ITA_STATIC_ASSERT(offsetof(ITA_MEASURE_INFO, fDeltaY16jA) == 96, "ITA_MEASURE_INFO layout");
ITA_STATIC_ASSERT(sizeof(ITA_TEC_INFO) == 128, "ITA_TEC_INFO is 128 bytes");
ITA_STATIC_ASSERT(offsetof(ITA_TEC_INFO, humidity) == 21 * 4, "22nd member: humidity");
ITA_STATIC_ASSERT(offsetof(ITA_TEC_INFO, emiss) == 22 * 4, "23rd member: emissivity");
ITA_STATIC_ASSERT(offsetof(ITA_TEC_INFO, distance) == 23 * 4, "24th member: distance");
ITA_STATIC_ASSERT(offsetof(ITA_TEC_INFO, windowTransmit) == 27 * 4, "28th member: transmittance");
ITA_STATIC_ASSERT(offsetof(ITA_TEC_INFO, correctionSwitches) == 29 * 4, "switches after the 29 settings");
ITA_STATIC_ASSERT(offsetof(ITA_TEC_INFO, burnBs) == 120 && offsetof(ITA_TEC_INFO, burnBt) == 124,
                  "the last members: two bytes, a 16-bit and a 32-bit burn-in value");
ITA_STATIC_ASSERT(sizeof(ITA_COLLECT_PARAM) == 12, "three 32-bit members");
ITA_STATIC_ASSERT(sizeof(ITA_COLLECT_PARAM_EX) == 8, "two 32-bit members");
ITA_STATIC_ASSERT(sizeof(ITACalibrateResult) == 144, "ITACalibrateResult is 144 bytes");
ITA_STATIC_ASSERT(offsetof(ITACalibrateResult, measureTemps) == 64, "ITACalibrateResult layout");
ITA_STATIC_ASSERT(sizeof(ITA_AnalysisY16Info) == 6, "three int16");
ITA_STATIC_ASSERT(sizeof(ITA_AnalysisTemp) == 12, "three floats");
ITA_STATIC_ASSERT(sizeof(ITAAlgorCostTime) == 17 * sizeof(float), "17 stage times");
/* 26 callbacks and the user pointer: 108 bytes on the 32-bit target, 216 on
 * a 64-bit host; copies always use sizeof. */
ITA_STATIC_ASSERT(sizeof(ITA_REGISTRY) == 27 * sizeof(void *), "26 callbacks and userParam");
ITA_STATIC_ASSERT(offsetof(ITA_REGISTRY, userParam) == 26 * sizeof(void *), "userParam last");
ITA_STATIC_ASSERT(sizeof(ITA_LASERAF_REGISTRY) == 7 * sizeof(void *), "six callbacks and userParam");
ITA_STATIC_ASSERT(sizeof(ITA_DRIFT_INFO) == 16, "flag, Y16, two temperatures");

/* ---------------------------------------------------------------------------
 * Exported functions. Every function but ITA_Init takes the handle first; a
 * zero handle returns ITA_NULL_PTR_ERR before anything else (ITA_Uninit then
 * simply returns). No function throws.
 * ------------------------------------------------------------------------ */

/* Instance and set-up. ITA_Init returns 0 for a width or height below 1. */
ITA_API HANDLE_T ITA_Init(ITAMode mode, ITARange range, int width, int height, int cameraID);
/* ITA_Uninit refuses later calls on the handle at once (ITA_NULL_PTR_ERR),
 * waits for the calls in progress on other threads and destroys the instance.
 * Called from one of the instance's own callbacks during a call on it (a
 * NotifyEvent during ITA_ISP, for instance), it returns at once and the
 * instance is destroyed when that call returns. Any other ITA_Uninit of the
 * handle while its release is pending returns only once the instance is
 * destroyed (no callback runs after it returns), except inside a call on that
 * instance on the same thread or in a callback of its destruction (a log
 * line, the private-data store), where it returns at once. An ITA_ISP, of any
 * thread, that finishes while the release is pending returns ITA_NULL_PTR_ERR
 * and no buffers. Refused, with an error line in the log and the instance
 * kept, on the instance's own focus thread (its destruction joins that thread)
 * and under more than eight library calls nested on one thread; there, an
 * ITA_Uninit of a handle whose release is pending returns at once. A waiting
 * ITA_Uninit made inside a call on another instance holds that call: two
 * threads that each release the other's instance from inside a call on their
 * own wait for each other. */
ITA_API void ITA_Uninit(HANDLE_T instance);
ITA_API ITA_RESULT ITA_Register(HANDLE_T instance, ITA_REGISTRY *registry);
ITA_API ITA_RESULT ITA_ConfigureDetector(HANDLE_T instance, int clock);
ITA_API ITA_RESULT ITA_DetectorControl(HANDLE_T instance, ITADCType type, void *param);
ITA_API ITA_RESULT ITA_Prepare(HANDLE_T instance, ITA_IMG_INFO *info);
ITA_API ITA_RESULT ITA_Version(HANDLE_T instance, ITA_VERSION_INFO *version);
ITA_API ITA_RESULT ITA_GetParamInfo(HANDLE_T instance, ITA_PARAM_INFO *info);
ITA_API ITA_RESULT ITA_SetMeasureRange(HANDLE_T instance, ITARange range);
ITA_API ITA_RESULT ITA_Debugger(HANDLE_T instance, ITADebugType type, void *param);

/* Frame processing. */
ITA_API ITA_RESULT ITA_ISP(HANDLE_T instance, unsigned char *srcData, int srcSize,
                           ITA_ISP_RES *res);
ITA_API ITA_RESULT ITA_ISP_Y8(HANDLE_T instance, unsigned char *srcData, int srcSize,
                              ITA_ISP_RES *res, unsigned char *y8Data, int y8Len);
ITA_API ITA_RESULT ITA_UpdateParamLine(HANDLE_T instance, unsigned char *paramLine, int len);

/* Controls. */
ITA_API ITA_RESULT ITA_BaseControl(HANDLE_T instance, ITABCType type, void *param);
ITA_API ITA_RESULT ITA_MeasureControl(HANDLE_T instance, ITAMCType type, void *param);
ITA_API ITA_RESULT ITA_ImageControl(HANDLE_T instance, ITAICType type, void *param);
ITA_API ITA_RESULT ITA_CorrectBadPoints(HANDLE_T instance, ITACorrectType type, void *param);
ITA_API ITA_RESULT ITA_CustomPalette(HANDLE_T instance, ITAPaletteOPType type, void *param);
ITA_API ITA_RESULT ITA_DimmingType(HANDLE_T instance, ITADRTType type, ITA_DRT_PARAM *param);
ITA_API ITA_RESULT ITA_EqualLine(HANDLE_T instance, ITAEqualLineType type,
                                 ITA_EQUAL_LINE_PARAM param);
ITA_API ITA_RESULT ITA_PotCoverRestrain(HANDLE_T instance, ITAPotCoverType type, void *param);

/* Measurement. matrixLen and len count elements. */
ITA_API ITA_RESULT ITA_MeasureTempPoint(HANDLE_T instance, short y16, float *temp);
ITA_API ITA_RESULT ITA_MeasureTempMatrix(HANDLE_T instance, short *y16Image, int imgW, int imgH,
                                         int x, int y, int w, int h, float distance,
                                         ITA_MATRIX_TYPE type, float *tempMatrix, int matrixLen);
/* Temperature back to a raw value: the raw value whose ITA_MeasureTempPoint
 * reading is closest to temp. The span is what the raw values read under the
 * current range, gear, distance and corrections, from the reading of the
 * smallest raw value (its bottom) to that of the largest (its top). At or
 * above the top, *y16 is the first raw value that reads the top; at or below
 * the bottom, the last raw value that reads the bottom; a temperature beyond
 * the span returns ITA_ARG_OUT_OF_RANGE with that value written all the same.
 * ITA_MT_OUT_OF_RANGE (nothing written): temp is not a number, or the
 * measurement parameters leave it without a raw value. (Product types 0 and
 * 1; TEC modules convert without a span.) */
ITA_API ITA_RESULT ITA_CalcY16ByTemp(HANDLE_T instance, float temp, short *y16);
/* w x h temperatures of -40..2500 C (else ITA_MT_OUT_OF_RANGE, the output
 * zeroed; w or h below 1 or w x h above len: ITA_ARG_OUT_OF_RANGE, nothing
 * written): each takes the ITA_CalcY16ByTemp value of its 0.1 C step. When
 * steps lie beyond the span the matrix is written all the same, those with the
 * span's end, and ITA_ARG_OUT_OF_RANGE is returned. */
ITA_API ITA_RESULT ITA_CalcY16MatrixByTemp(HANDLE_T instance, float *tempMatrix, int w, int h,
                                           short *y16Matrix, int len);
ITA_API ITA_RESULT ITA_MeasureBody(HANDLE_T instance, float surfaceTemp, float envirTemp,
                                   float *bodyTemp);
ITA_API ITA_RESULT ITA_IsChangeRange(HANDLE_T instance, short *y16, int w, int h, int range,
                                     float areaTh1, float areaTh2, int low2high, int high2low,
                                     int *isChange);
ITA_API ITA_RESULT ITA_IsMultiChangeRange(HANDLE_T instance, short *y16, int w, int h, int range,
                                          float areaTh1, float areaTh2, int low2mid, int mid2low,
                                          int mid2high, int high2mid, int *isChange);
ITA_API ITA_RESULT ITA_SetMeasureInfo(HANDLE_T instance, ITA_MEASURE_INFO info);
ITA_API ITA_RESULT ITA_GetMeasureInfo(HANDLE_T instance, ITA_MEASURE_INFO *info);
ITA_API ITA_RESULT ITA_GetScene(HANDLE_T instance, ITA_SCENE_PARAM *scene);
ITA_API ITA_RESULT ITA_SetScene(HANDLE_T instance, ITA_SCENE_PARAM scene);
ITA_API ITA_RESULT ITA_AutoCorrectTemp(HANDLE_T instance, float *temps, short *y16s, int count);

/* Image utilities. */
ITA_API ITA_RESULT ITA_GetColorImage(HANDLE_T instance, unsigned char *y8, int w, int h,
                                     unsigned char *palette, int paletteLen, unsigned char *dst,
                                     int dstLen);
ITA_API ITA_RESULT ITA_ZoomY16(HANDLE_T instance, short *srcY16, int srcW, int srcH,
                               short *dstY16, int dstW, int dstH);
ITA_API ITA_RESULT ITA_SrBicubic(HANDLE_T instance, void *dst, void *src, int w, int h,
                                 int zoom, ITADataType dataType);
ITA_API ITA_RESULT ITA_ConvertY8(HANDLE_T instance, const unsigned char *srcY8, int srcW,
                                 int srcH, unsigned char *dst, int dstW, int dstH, int dstLen,
                                 ITAY8DataMode mode);

/* Factory collection, calibration and review. */
ITA_API ITA_RESULT ITA_StartCollect(HANDLE_T instance, ITA_COLLECT_PARAM param,
                                    ITACollectFinish callback, void *userParam);
ITA_API ITA_RESULT ITA_StartCollectEx(HANDLE_T instance, ITA_COLLECT_PARAM_EX param,
                                      ITACollectFinish callback, void *userParam);
ITA_API ITA_RESULT ITA_StartCalibrate(HANDLE_T instance, float *kf, float *b,
                                      ITACalibrateResult *result);
ITA_API ITA_RESULT ITA_StartCalibrateEx(HANDLE_T instance, int *result);
ITA_API ITA_RESULT ITA_CalibrateByUser(HANDLE_T instance, ITARange range, ITACalibrateType type,
                                       float value);
/* Three reference and three measured temperatures. */
ITA_API ITA_RESULT ITA_CalibrateWithTemp(HANDLE_T instance, float *referenceTemps,
                                         float *measuredTemps);
ITA_API ITA_RESULT ITA_StartReview(HANDLE_T instance, float referenceTemp,
                                   ITAReviewFinish callback, void *userParam);
ITA_API ITA_RESULT ITA_CollectK(HANDLE_T instance, int gear, float blackTemp,
                                ITACollectKFinish callback, void *userParam);
ITA_API ITA_RESULT ITA_SaveK(HANDLE_T instance, int gear, ITACollectKFinish callback,
                             void *userParam);
ITA_API ITA_RESULT ITA_GetSRInitParam(HANDLE_T instance, char *input, char *output);

/* TEC modules and interceptor. */
ITA_API ITA_RESULT ITA_SetTECInfo(HANDLE_T instance, ITA_TEC_INFO info);
ITA_API ITA_RESULT ITA_GetTECInfo(HANDLE_T instance, ITA_TEC_INFO *info);
ITA_API ITA_RESULT ITA_AddInterceptor(HANDLE_T instance, ITAInterceptor interceptor);

#ifdef __cplusplus
}
#endif

#endif /* ITA_ITADTD_H */
