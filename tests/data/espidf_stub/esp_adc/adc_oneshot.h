/* Stand-in for ESP-IDF's esp_adc/adc_oneshot.h: the unit handle and the unit numbers. */
#pragma once

typedef enum {
    ADC_UNIT_1,
    ADC_UNIT_2,
} adc_unit_t;

typedef struct adc_oneshot_unit_ctx_t *adc_oneshot_unit_handle_t;
