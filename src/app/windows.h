// The three windows of the program, each a LayoutWindow over its core model.
#pragma once

#include <memory>

#include "app/layoutwindow.h"
#include "design/aboutwi.h"
#include "design/codegeneratorwi.h"
#include "design/kbdcalcwi.h"

namespace tavlin::app {

// The design window over a KbdCalcWI that lives longer than the window (the application's).
LayoutWindow* CreateDesignWindow(KbdCalcWI& design);

// The code-style options window: a fresh CodeGeneratorWI writing into `design`, shown with its
// initial selections ("#define", "char") and applying none of them; OK closes it.
LayoutWindow* CreateOptionsWindow(KbdCalcWI& design);

// An About window with a fresh AboutTavlin.
LayoutWindow* CreateAboutWindow();

}  // namespace tavlin::app
