#pragma once

#include "samples/doc_writer.h"

namespace lindenmoor::fixture {

using samples::Doc;
using samples::makeCompoundFile;
using samples::makeDoc;

} // namespace lindenmoor::fixture
