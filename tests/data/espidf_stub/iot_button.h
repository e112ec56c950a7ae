/* Stand-in for the button component's iot_button.h. */
#pragma once

#include "button_types.h"
