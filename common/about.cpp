/*
 * Collects the names and running versions of the libraries the core links and builds a plain-text
 * about message from them and the program's fixed identity. libzip, ICU, HarfBuzz and fontconfig
 * are asked at run time, while libdeflate and libxml2 give the version their headers were compiled
 * with. aboutText lists a front-end's libraries before the core's and joins them all on one line.
 */
#include "common/about.h"

#include "common/app_identity.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <libdeflate.h>
#include <libxml/xmlversion.h>
#include <unicode/uversion.h>
#include <zip.h>

namespace lindenmoor {

LibraryVersions libraryVersions()
{
    UVersionInfo icu;
    u_getVersion(icu);
    char icuText[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(icu, icuText);
    // For example, 21302 is written below as 2.13.2.
    const int fontconfig = FcGetVersion(); // major * 10000 + minor * 100 + revision
    return {
        {"libzip", zip_libzip_version()},
        {"libdeflate", LIBDEFLATE_VERSION_STRING},
        {"ICU", icuText},
        {"HarfBuzz", hb_version_string()},
        {"fontconfig",
            std::to_string(fontconfig / 10000) + "." + std::to_string(fontconfig / 100 % 100) + "."
                + std::to_string(fontconfig % 100)},
        {"libxml2", LIBXML_DOTTED_VERSION},
    };
}

std::string aboutText(const LibraryVersions& frontEndLibraries)
{
    std::string text = std::string(identity::kApplicationTitle) + " "
        + std::string(identity::kVersion) + "\n"
        + "Pulls text out of many word-processor documents at once.\n\n"
        + std::string(identity::kCopyright) + "\n" + std::string(identity::kLicence)
        + "\n\nLibraries: ";
    LibraryVersions libraries = frontEndLibraries;
    const LibraryVersions core = libraryVersions();
    libraries.insert(libraries.end(), core.begin(), core.end());
    // The first entry gets no separator, and each later one is preceded by a comma and a space.
    for (std::size_t i = 0; i < libraries.size(); ++i)
        text += (i ? ", " : "") + libraries[i].first + " " + libraries[i].second;
    return text + "\n";
}

} // namespace lindenmoor
