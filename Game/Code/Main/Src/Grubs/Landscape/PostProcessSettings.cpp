/*
 * Defines the setting keys, in the order of eSetting, and the single record, which is built on the
 * first call of Get.
 */
#include "Grubs/Landscape/PostProcessSettings.h"

const char* const PostProcessSettings::kKeys[kCount] = {
    "DofDivScale", "DofSharpOffset", "DofVal",         "DofCamoff",     "RearSatColR",   "RearSatColG",
    "RearSatColB", "RearSatAmount",  "FrontSatColR", "FrontSatColG", "FrontSatColB", "FrontSatAmount"};

PostProcessSettings& PostProcessSettings::Get()
{
    static PostProcessSettings s_settings;
    return s_settings;
}
