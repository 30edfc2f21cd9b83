#pragma once

#include "ConversionDirection.h"
#include "ConversionOptions.h"
#include "ConvertFile.h"

#include <functional>

class QFileDialog;
class TConversionRun;

// What the window lends its pages: its converters, the run its direction
// buttons start, its file dialogs, and the options its boxes set.
struct PageServices {
    Converters converters;
    TConversionRun& run;
    QFileDialog& openDialog;
    QFileDialog& saveDialog;
    std::function<ConversionOptions(ConversionDirection direction)> options;
};
