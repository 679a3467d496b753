/*
 * Reads a Word 2003 XML document's text into a TextSink in one parse, with a Story as the handler.
 */
#include "word/wordml/word2003_reader.h"

#include "word/shared/xml_parser.h"
#include "word/wordml/word2003_names.h"
#include "word/wordml/word2003_story.h"

namespace lindenmoor {

void readWord2003Xml(std::string_view bytes, TextSink& sink)
{
    wordml::Story story(sink);
    parseXml(wordml::kDocumentName, bytes, story);
}

} // namespace lindenmoor
