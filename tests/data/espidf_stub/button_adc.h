/* Stand-in for the button component's button_adc.h: the ADC button configuration and its
   constructor. */
#pragma once

#include <stdint.h>
#include "esp_adc/adc_oneshot.h"
#include "button_types.h"

typedef struct {
    adc_oneshot_unit_handle_t *adc_handle; /* NULL: the component creates the unit */
    adc_unit_t unit_id;
    uint8_t adc_channel;
    uint8_t button_index;                  /* button index on the channel */
    uint16_t min;                          /* min voltage in mV of the button */
    uint16_t max;                          /* max voltage in mV of the button */
} button_adc_config_t;

esp_err_t iot_button_new_adc_device(const button_config_t *button_config,
                                    const button_adc_config_t *adc_config,
                                    button_handle_t *ret_button);
