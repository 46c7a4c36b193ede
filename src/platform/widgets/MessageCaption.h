#pragma once

// A box with a caption of its own: the few messages whose caption differs from the
// program's. Backends ask for the caption of the box they are showing.

#include "platform/widgets/Messages.h"

namespace platform::widgets::Messages {

// The caption of the box being shown: the one given to showCaptioned, otherwise
// the program's caption().
QString currentCaption();
// As show(), under `caption`.
Answer showCaptioned(const Message& message, const QString& caption);

} // namespace platform::widgets::Messages
