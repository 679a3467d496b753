#pragma once

#include <string_view>

namespace lindenmoor {

class LayoutSink;
class TextSink;

// Reads HTML (or XHTML) as a word processor imports it: block elements are paragraphs,
// tables are tables, <br> is a line break, white space runs show as one space except in
// <pre>; the head, scripts and styles give no text. The bytes are in charset; when it is empty
// they are in what a byte-order mark or the page's own meta declaration says, else UTF-8 when
// they are valid UTF-8, else Windows-1252. Never fails on malformed markup: like a browser, it
// reads what it can.
void readHtml(std::string_view bytes, std::string_view charset, TextSink& sink);

// As readHtml(), first telling the layout the text width of the page the style sheet states
// and the font of normal paragraphs (see HtmlPageStyle).
void readHtmlLayout(std::string_view bytes, std::string_view charset, LayoutSink& sink);

} // namespace lindenmoor
