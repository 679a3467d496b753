#pragma once

#include <QIcon>

namespace lindenmoor {

// The program's icon: a page whose lines are being lifted out, drawn at the usual sizes.
QIcon applicationIcon();

} // namespace lindenmoor
