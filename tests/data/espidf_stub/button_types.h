/* Stand-in for the button component's button_types.h: the handle and the button
   configuration. */
#pragma once

#include <stdint.h>
#include "esp_err.h"

typedef struct button_dev_t *button_handle_t;

typedef struct {
    uint16_t long_press_time;  /* ms, 0: the component's default */
    uint16_t short_press_time; /* ms, 0: the component's default */
} button_config_t;
