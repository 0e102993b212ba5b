#pragma once
// Configuration texts for the parser's and the instance's tests: a text
// enciphered by a standard AES-128-CBC tool outside this code base, and texts
// enciphered here with the library's own codec.
#include <string>

#include "EncryptText.h"

// The plain text below, zero-padded to whole blocks, enciphered with key pair 1
// by a command-line AES-128-CBC tool (no padding of its own) and Base64-encoded:
//
//   // module configuration
//   FUNCTION
//   versionNumber=CFG-2.4;
//   productType=0;
//   shutterTempUpper=1.5;
//   nucTempUpper=3.0;
//   nucIntervalBottom=20;
//   shutterIntervalBottom=8;
//   isSubAvgB=1;
//   maxFramerate=15;
//   bootTimeToNow1=600;
//   shutterPeriod1=20;
//   bootTimeToNow2=1200;
//   shutterPeriod2=40;
//   bootTimeToNow3=2400;
//   shutterPeriod3=80;
//   colourDepth=5;
//   MTOPTION
//   lensType=1;
//   mtDistanceRange=0.5-3;
//   mtType=1;
//   distance=2.5;
//   coefA1=0.25;
//   ISP
//   lensType=1;
//   mtType=1;
//   tffStd=12;
//   gmcGamma=1.6;
inline const std::string kForeignConfig =
    "7dyJzBp4E19crgS2ubWKejANL0sU28R911cSLlSfHQ6R0dTTTbDd2UmFiBkxUDwL/6tBRATMoOM22cr+7rL5AD5oZRFrkAxxzUje"
    "iBl5SJB4qV12KVh8KOQGSlKfp5RgJ6wRzqTHFqwUyOv3WD5C7/dT6DuUqju/VBzBJIFjgB/+D8OeGLGEkL0Aikw5iqhoxxKAH9Kd"
    "JCXM+J9AlfjNPqlkF1olbjyFADDEF29Zbz512u7Mcg/xVWyOUGeP2TBTM1DCaG/V4sbfb//QqVbmlGzqg1sEqi234g6EFRKI/cja"
    "2xlYdapvkXC5q+T6aioGBAqdTpoCjWHD93HTV9Hti8fere/LPWGMenpMHh+HnllGPGT1M8DhpU98hBlGk7t84MPOyUA9WWZv0R4d"
    "Vqv79Y6EfhBubXSwRiS4W2OWYFV7uGIa0ZY2mpom6eASJFsipG2gfI1l8sIcKVrThn9BxbSITKqAd4htiAraShQWd62VZHGBLKCU"
    "PgwFb1ooPdZZvxl8HTmmfd5p0Ib6fzIxiK2ANfFVhNfLWNGN7WpaefdGqJYJkeWUbTeBVG9oZMOb6lEuBE/xei5SiKVVo1BJDsLi"
    "gQDuOkwS4XXzs7+O1Z8=";

// A plain text as a module would carry it.
inline std::string encipher_config(const std::string &plain) { return EncryptionAES(plain); }
