/*
 * Result codes of the thermal library. Every exported operation except
 * ITA_Init and ITA_Uninit returns one of these; 0 is success, every failure is
 * negative. The values are fixed: applications compare against the numbers.
 *
 * Plain C so that C and C++ callers share it.
 */
#ifndef ITA_ERROR_H
#define ITA_ERROR_H

/* Every enumeration of the interface is a plain signed 32-bit int. C++ is told
 * so explicitly: without a fixed underlying type a C++ enumeration only holds
 * the values its enumerators span, yet callers legitimately pass others (a
 * GetSensorTemp callback returns its raw reading as the result, custom palettes
 * are numbered from 26 on, any unlisted shape type is a polygon). */
#ifdef __cplusplus
#define ITA_ENUM_BASE : int
#else
#define ITA_ENUM_BASE
#endif

typedef enum Result ITA_ENUM_BASE {
    ITA_OK = 0,

    /* General failures. */
    ITA_ERROR = -1,
    ITA_ARG_OUT_OF_RANGE = -2,
    ITA_FILE_NOT_EXIST = -3,
    ITA_CREATE_FILE_FAILURE = -4,
    ITA_ASSERT_FAILURE = -5,
    ITA_WRONG_PACKAGE_HEADER = -6,
    ITA_INACTIVE_CALL = -7, /* the value asked for is already in force; callers may ignore it */
    ITA_DATA_SIZE_ERROR = -8,
    ITA_CHECKSUM_ERROR = -9,
    ITA_DIV_ZERO_ERROR = -10,
    ITA_MT_NOT_READY = -11,
    ITA_LOG_BUF_OVERFLOW = -12,
    ITA_LOG_FILE_OPEN_FAILED = -13,
    ITA_FIRST_NUC_NOT_FINISH = -14,
    ITA_SHUTTER_CLOSING = -15,
    ITA_HAL_UNREGISTER = -16, /* a callback the operation needs is not registered */
    ITA_CHANGE_GEAR_TIMEOUT = -17,
    ITA_INVALIDE_PARAMLINE = -18,
    ITA_CONF_FILE_TOO_LARGE = -19,
    ITA_BUF_OVERFLOW = -20,
    ITA_NO_MT_CONF = -21,
    ITA_NO_ISP_CONF = -22,
    ITA_SKIP_FRAME = -23,
    ITA_WAIT_TIMEOUT = -24,
    ITA_ILLEGAL_PATH = -25,
    ITA_OUT_OF_MEMORY = -26,
    ITA_CENTRAL_NOT_READY = -27,
    ITA_ALREADY_SAME_VALUE = -28,
    ITA_INVALID_BACKGROUND = -29,
    ITA_LOAD_GPU_LIB_ERROR = -30,
    /* -31 has no name: the matrix measurement returns it while a gear or
     * range change is running. */

    /* Arguments and resources. */
    ITA_NULL_PTR_ERR = -1001,
    ITA_ILLEGAL_PAPAM_ERR = -1002,
    ITA_ALLOCATE_MEM_ERR = -1003,
    ITA_UNSUPPORT_OPERATION = -1004,
    ITA_BADPOINT_OVERMUCH = -1005,

    /* Measurement. */
    ITA_NO_PACKAGE = -2001,
    ITA_INVALID_KF_ERROR = -2002,
    ITA_INVALID_Y16_ERROR = -2003,
    ITA_UNINIT_PARAM_ERROR = -2004,
    ITA_INVALID_SENSOR_VALUE = -2005,
    ITA_MT_OUT_OF_RANGE = -2006,
    ITA_FPA_TEMP_ARRAY_ERROR = -2007,
    ITA_INVALID_DISTANCE = -2008,
    ITA_INVALID_COORD = -2009,
    ITA_INVALIDE_ENVIRTEMP = -2010,

    /* Device and file access through the registered callbacks. */
    ITA_READ_PACKAGE_ERROR = -3001,
    ITA_WRITE_PACKAGE_ERROR = -3002,
    ITA_READ_CALIBRATE_ERROR = -3003,
    ITA_WRITE_CALIBRATE_ERROR = -3004,
    ITA_I2C_ERROR = -3005,
    ITA_SHUTTER_CONTROL_ERROR = -3006,
    ITA_READ_SENSOR_ERROR = -3007,
    ITA_PWM_DRIVE_ERROR = -3008,
    ITA_READ_AF_DATA_ERROR = -3009,
    ITA_SPI_ERROR = -3010,
    ITA_AUTOFOCUS_ERROR = -3011,
    ITA_CALIBRATION_ERROR = -3012,

    /* Response rate. The end marker stands after the last code of the group. */
    ITA_RESPONSE_RATE_INEFFECTIVE = -5001,
    ITA_END_ERROR_CODES = -5000,

    /* Shape analysis. */
    ITA_POLYGON_NOT_SUPPORTED = -6001,
    ITA_POLYGON_AREA_EMPTY = -6000
} ITA_RESULT;

#endif /* ITA_ERROR_H */
