#pragma once

#include <memory>
#include <vector>

namespace lindenmoor {

class DocxStyleSheet;
class ZipArchive;
struct Relationship;

// The style sheet that laying out a package's main text needs (related: the main part's
// relationships). Documents made from one template hold the parts it is read from byte for
// byte alike: each thread keeps the few sheets it read last by those parts' packed bytes, and
// a document whose parts are the same gets the sheet without reading them again.
std::shared_ptr<const DocxStyleSheet> layoutStyleSheet(
    const ZipArchive& package, const std::vector<Relationship>& related);

} // namespace lindenmoor
