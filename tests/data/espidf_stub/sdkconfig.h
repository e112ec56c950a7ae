/* Stand-in for the project's generated sdkconfig.h: the button component's settings. */
#pragma once

#ifndef CONFIG_ADC_BUTTON_MAX_BUTTON_PER_CHANNEL
#define CONFIG_ADC_BUTTON_MAX_BUTTON_PER_CHANNEL 8
#endif
