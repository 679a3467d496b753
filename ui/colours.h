#pragma once

class QWidget;

namespace lindenmoor {

// The main window's background: white for the window and for its frames, option buttons, check
// boxes and labels.
void applyWhiteBackground(QWidget& window);

// The colour step: the system's button face for the window and for its frames, option
// buttons, check boxes and labels; lists, text boxes and buttons keep their own.
void applyButtonFaceColours(QWidget& window);

} // namespace lindenmoor
