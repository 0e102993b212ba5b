// Pot-cover switches, temperatures and model of the pipeline core. Unchanged
// switch values and algorithm types return -1002.
#include <cstring>

#include "InfraredCoreAccessors.h"

// Controls the removal of the pot cover from the 16-bit frame, with a model captured from one
// frame or loaded by the caller. The setters store state and the chain acts on it with the next
// frame. Requesting a capture turns removal off, and it stays off until it is switched on again.
int CInfraredCore::putGuoGaiSwitch(bool on)
{
    if (on == m_para.GuoGai_switch) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    if (on && m_stages.potCover == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    m_para.GuoGai_switch = on;
    return ITA_OK;
}

int CInfraredCore::getGuoGaiSwitch(bool *on) const { return copyOut(on, m_para.GuoGai_switch); }

int CInfraredCore::putCalGuoGaiSwitch(bool on)
{
    if (on == m_para.CalGuoGai_switch) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    if (on && m_stages.potCover == nullptr) {
        return ITA_UNSUPPORT_OPERATION;
    }
    // The chain clears this after capturing one frame, so a getter that reads false again tells
    // that the model has been taken.
    m_para.CalGuoGai_switch = on;
    if (on) {
        // The captured frame must carry no earlier removal.
        m_para.GuoGai_switch = false;
    }
    return ITA_OK;
}

int CInfraredCore::getCalGuoGaiSwitch(bool *on) const { return copyOut(on, m_para.CalGuoGai_switch); }

int CInfraredCore::putGuoGaiArithType(int type)
{
    if (type == m_para.GuoGai_arith_type) {
        return ITA_ILLEGAL_PAPAM_ERR;
    }
    m_para.GuoGai_arith_type = type;
    return ITA_OK;
}

int CInfraredCore::getGuoGaiArithType(int *type) const { return copyOut(type, m_para.GuoGai_arith_type); }

int CInfraredCore::putGuoGaiTPara(const stDGGTPara *para)
{
    if (para == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    // Only the temperatures the current algorithm reads are taken.
    stDGGTPara &t = m_para.DGGTPara;
    // The algorithm type must be set before its temperatures. Under other types nothing is stored,
    // yet the call returns ITA_OK.
    if (m_para.GuoGai_arith_type == 1) {
        t.f0 = para->f0;
        t.f3 = para->f3;
        t.f4 = para->f4;
    } else if (m_para.GuoGai_arith_type == 2) {
        t.f1 = para->f1;
        t.f2 = para->f2;
        t.f3 = para->f3;
    }
    return ITA_OK;
}

int CInfraredCore::getGuoGaiTPara(stDGGTPara *para) const { return copyOut(para, m_para.DGGTPara); }

int CInfraredCore::putGuoGaiModel(const short *model, int w, int h)
{
    if (model == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    // The size must be the core's own, not a rotated or zoomed one, since the model applies ahead
    // of both.
    if (w != m_width || h != m_height || g_guogai_model == nullptr) {
        return ITA_ERROR;
    }
    std::memcpy(g_guogai_model, model, sizeof(short) * w * h);
    return ITA_OK;
}

int CInfraredCore::getGuoGaiModel(short *model, int w, int h) const
{
    if (model == nullptr) {
        return ITA_NULL_PTR_ERR;
    }
    if (w != m_width || h != m_height || g_guogai_model == nullptr) {
        return ITA_ERROR;
    }
    std::memcpy(model, g_guogai_model, sizeof(short) * w * h);
    return ITA_OK;
}
