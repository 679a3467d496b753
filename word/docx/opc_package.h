#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

class ZipArchive;

// One relationship of a package part, its target resolved to a part name ("word/styles.xml").
struct Relationship {
    std::string id;
    std::string type;
    std::string target;
    bool external = false;
};

// The relationships of sourcePart (the package itself when empty); none when it has no
// relationship part.
std::vector<Relationship> readRelationships(const ZipArchive& package, std::string_view sourcePart);

// The first internal relationship whose type ends with "/" + typeName.
const Relationship* findRelationship(
    const std::vector<Relationship>& relationships, std::string_view typeName);

// The content type [Content_Types].xml gives part; empty when it gives none.
std::string contentTypeOf(const ZipArchive& package, std::string_view part);

// Resolves a relationship target against the part that holds the relationship.
std::string resolvePartName(std::string_view sourcePart, std::string_view target);

} // namespace lindenmoor
