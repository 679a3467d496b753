#pragma once

#include "word/shared/text_parts.h"

#include <cstddef>

namespace lindenmoor::fuzzing {

// Every part, link targets and list labels, with tracked changes marked or in the original
// view as a choice of the input's own gives (so that every reader's telling of revisions is
// fuzzed with the rest).
inline TextParts everyOption(std::size_t choice)
{
    return TextParts::all()
        .with(TextPart::LinkTargets)
        .with(TextPart::ListLabels)
        .withChangeView(choice % 4 == 1 ? ChangeView::Marked : ChangeView::Original);
}

} // namespace lindenmoor::fuzzing
