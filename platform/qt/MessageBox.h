#pragma once

#include "ByteString.h"
#include "TMessage.h"

#include <QString>

// The application title, used as the caption of every message box.
QString ApplicationTitle();

// Text of a ByteString for the screen; file names and messages are in the
// locale's encoding.
QString ScreenText(const ByteString& text);

// A kind of text the input check names ("UTF-8 text"...), in the language of
// the translation loaded.
QString KindText(const ByteString& kind);

// A message of the program as the user reads it: in the language of the
// translation loaded, else in English.
QString MessageText(const TMessage& message);

// Modal message box centred on the screen: the application title as caption,
// the text, no icon, one "OK" button.
void ShowMessageBox(const QString& text);
void ShowMessageBox(const TMessage& message);
