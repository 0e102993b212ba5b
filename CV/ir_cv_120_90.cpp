// Library bring-up: the board devices, the package files, one library instance
// with the six device callbacks, and the stored settings applied to it.
#include "ir_cv_120_90.h"

#include "board_dev.h"
#include "system_config.h"

#include <cstdlib>
#include <cstring>
#include <linux/videodev2.h>

HANDLE_T instance = 0;
int auto_temp_range = 0;
// Until the settings' distance is applied at bring-up.
std::atomic<float> measure_distance_m{0.5f};
int cameraID = 1;
ITA_REGISTRY registry;
ITA_RESULT result = ITA_OK;
ITA_IMG_INFO pInfo;
ITA_ISP_RES pResult;
ITA_SWITCH itaParam = ITA_DISABLE;
ITA_SWITCH itaParam_donuc = ITA_ENABLE;
int srcSize = 0;
unsigned char *srcData = nullptr;
float *tempMatrix = nullptr;
FILE *frame_fd = nullptr;

void ir_sdk_init(void)
{
    save_raw_data_init();
    ir_spi_init();
    ir_video_init();
    get_PackageData();
    init_shutterControl_gpio();
    ir_i2c_init();

    instance = ITA_Init(ITA_X16, ITA_INDUSTRY_LOW, IR_WIDTH, IR_HEIGHT, cameraID);
    if (instance == 0)
        return;

    char debug_path[] = IR_DEBUG_PATH;
    ITA_Debugger(instance, ITA_DEBUGGING_PATH, debug_path);
    ITA_Debugger(instance, ITA_SET_DEBUGGING, &itaParam);

    std::memset(&registry, 0, sizeof registry);
    registry.WritePackageData = writePackageData;
    registry.ReadPackageData = readPackageData;
    registry.SPIWrite = ir_spi_write;
    registry.SPITransmit = ir_spi_transfer;
    registry.GetSensorTemp = ir_i2c_getsensortemp;
    registry.ShutterControl = shutterControl;
    result = ITA_Register(instance, &registry);

    ITA_ConfigureDetector(instance, 6000000);

    float scale = 2.7f;
    ITA_ImageControl(instance, ITA_SET_SCALE, &scale);
    ITAPixelFormat format = ITA_RGBA8888;
    ITA_ImageControl(instance, ITA_SET_FORMAT, &format);

    ITA_PARAM_INFO param_info;
    std::memset(&param_info, 0, sizeof param_info);
    ITA_GetParamInfo(instance, &param_info);

    std::memset(&pInfo, 0, sizeof pInfo);
    result = ITA_Prepare(instance, &pInfo);
    std::printf("pInfo.imgW:%d pInfo.imgH:%d\n", pInfo.imgW, pInfo.imgH);

    ITA_VERSION_INFO version;
    std::memset(&version, 0, sizeof version);
    ITA_Version(instance, &version);

    SystemConfig *config = config_get();
    set_pseudo_color(config->color_mode);

    std::memset(&pResult, 0, sizeof pResult);
    srcSize = IR_SRC_SIZE;
    srcData = static_cast<unsigned char *>(std::calloc(IR_SRC_SIZE, 1));
    tempMatrix = static_cast<float *>(std::malloc(IR_MATRIX_FLOATS * sizeof(float)));
    if (!tempMatrix) {
        std::printf("Failed to allocate tempMatrix memory!\n");
        return;
    }

    // Each setter limits the value as the library is given it, passes it on
    // and stores it back: emissivity into 0.01..1, the distance in metres
    // rounded back to whole centimetres, the reflected temperature in degrees.
    set_emissivity(static_cast<float>(config->measurement.emissivity) / 100.0f);
    set_distance(static_cast<float>(config->measurement.distance) / 100.0f);
    set_reflected_temperature(static_cast<float>(config->measurement.reflect_temp));
    set_temp_range(config->temperature.temp_range);
}

void ir_sdk_Uninit(void)
{
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
    if (board_dev_ioctl(ir_video_fd, VIDIOC_STREAMOFF, &type) != 0)
        std::printf("ERROR(%s): ioctl VIDIOC_STREAMOFF failed\n", "frame_off");
    ITA_Uninit(instance);
    instance = 0;
    ir_video_close();
    std::free(srcData);
    srcData = nullptr;
    ir_spi_close();
    uinit_shutterControl_gpio();
}
