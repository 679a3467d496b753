/*
 * Loads the user's search preferences from the Preferences section of the settings store and saves
 * them there. Flags are stored as "0" or "1" and the change view and encoding by name. The same
 * preferences are moved between a SearchPreferences and a Workspace. Loading starts from the
 * struct's defaults and takes a value missing from the store as off, as Final or as no encoding.
 * resultsOptionCaption turns the choices that differ from the defaults into a caption. Its clause
 * groups are separated by semicolons and the items within a group by commas.
 */
#include "extract/search_preferences.h"

#include "common/app_identity.h"
#include "common/platform.h"
#include "extract/workspace.h"
#include "word/text/text_encoding.h"

#include <vector>

namespace lindenmoor {

namespace {

constexpr std::string_view kSection = "Preferences";

SettingKey keyOf(std::string_view name)
{
    // Each key is the application's settings name, this section and the value's name.
    return {std::string(identity::kSettingsApplication), std::string(kSection), std::string(name)};
}

std::string settingNameOf(TextPart part)
{
    std::string name(textPartName(part));
    // The first letter is raised by ASCII arithmetic, so the part name must begin with a
    // lower-case ASCII letter; a name "abc" gives the key "ReadAbc".
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return "Read" + name;
}

bool isOn(Platform& platform, std::string_view name)
{
    // Only the exact text "1" is on; a missing value reads as "0", and any other text is off.
    return platform.readSetting(keyOf(name), "0") == "1";
}

} // namespace

SearchPreferences loadSearchPreferences(Platform& platform)
{
    SearchPreferences preferences;
    // with() returns a new set, hence the reassignment on each step.
    for (const TextPart part : kAllTextParts)
        preferences.parts = preferences.parts.with(part, isOn(platform, settingNameOf(part)));
    // Link targets, list labels and the change view have keys without the "Read" prefix. A
    // change-view name that parseChangeView does not accept falls back to Final.
    preferences.parts = preferences.parts.with(TextPart::LinkTargets, isOn(platform, "LinkTargets"))
                            .with(TextPart::ListLabels, isOn(platform, "ListLabels"))
                            .withChangeView(parseChangeView(
                                platform.readSetting(keyOf("TrackedChanges"), "final"))
                                                .value_or(ChangeView::Final));
    preferences.matching.regularExpressions = isOn(platform, "RegularExpressions");
    preferences.matching.caseSensitive = isOn(platform, "CaseSensitive");
    preferences.matching.wholeWords = isOn(platform, "WholeWords");
    // An encoding this build does not know (written by another) is as good as none.
    preferences.textEncoding = platform.readSetting(keyOf("TextEncoding"), "");
    // Either way an empty stored value stays empty.
    if (!isKnownTextEncoding(preferences.textEncoding))
        preferences.textEncoding.clear();
    return preferences;
}

void saveSearchPreferences(Platform& platform, const SearchPreferences& preferences)
{
    // Every part is written, off ones as "0", so a later load reads each choice rather than what
    // an earlier save left.
    for (const TextPart part : kAllTextParts)
        platform.writeSetting(keyOf(settingNameOf(part)), preferences.parts.has(part) ? "1" : "0");
    const auto onOff = [](bool on) { return on ? "1" : "0"; };
    platform.writeSetting(
        keyOf("LinkTargets"), onOff(preferences.parts.has(TextPart::LinkTargets)));
    platform.writeSetting(keyOf("ListLabels"), onOff(preferences.parts.has(TextPart::ListLabels)));
    // The change view is stored by name, and loadSearchPreferences reads that name back through
    // parseChangeView.
    platform.writeSetting(
        keyOf("TrackedChanges"), std::string(changeViewName(preferences.parts.changeView())));
    platform.writeSetting(
        keyOf("RegularExpressions"), onOff(preferences.matching.regularExpressions));
    platform.writeSetting(keyOf("CaseSensitive"), onOff(preferences.matching.caseSensitive));
    platform.writeSetting(keyOf("WholeWords"), onOff(preferences.matching.wholeWords));
    // An empty encoding is written as is; it stands for telling the encoding from the text's
    // bytes.
    platform.writeSetting(keyOf("TextEncoding"), preferences.textEncoding);
}

void applySearchPreferences(Workspace& workspace, const SearchPreferences& preferences)
{
    workspace.setTextParts(preferences.parts);
    workspace.setMatching(preferences.matching);
    workspace.setTextEncoding(preferences.textEncoding);
}

SearchPreferences searchPreferencesOf(const Workspace& workspace)
{
    // Reverses applySearchPreferences field for field.
    return {workspace.textParts(), workspace.matching(), workspace.textEncoding()};
}

std::string resultsOptionCaption(const SearchPreferences& preferences)
{
    std::string caption = "Results Option";
    // With nothing unlike the defaults the caption is the bare "Results Option".
    if (!preferences.any())
        return caption;
    caption += " \u2014 ";
    const TextParts parts = preferences.parts.partsOnly();
    if (parts == TextParts::all())
        caption += "also every part";
    else if (parts.any())
        caption += "also " + describeTextParts(parts);
    // The separator stays empty until a clause is written, so the first clause follows the dash
    // directly.
    std::string_view separator = parts.any() ? "; " : "";
    // What is told with the text: one clause.
    std::vector<std::string_view> told;
    if (preferences.parts.has(TextPart::ListLabels))
        told.push_back("list labels");
    if (preferences.parts.has(TextPart::LinkTargets))
        told.push_back("link targets");
    if (preferences.parts.changeView() == ChangeView::Original)
        told.push_back("text before its changes");
    else if (preferences.parts.changeView() == ChangeView::Marked)
        told.push_back("changes marked");
    // Example: with only case matching and whole words on, no parts clause and nothing told, the
    // caption is "Results Option — case matched, whole words".
    for (std::size_t i = 0; i < told.size(); ++i)
        caption += std::string(i == 0 ? separator : ", ") + std::string(told[i]);
    if (!told.empty())
        separator = "; ";
    // How search texts match, unlike plain texts ignoring case: one clause, commas within.
    std::vector<std::string_view> matching;
    if (preferences.matching.regularExpressions)
        matching.push_back("regular expressions");
    if (preferences.matching.caseSensitive)
        matching.push_back("case matched");
    if (preferences.matching.wholeWords)
        matching.push_back("whole words");
    for (std::size_t i = 0; i < matching.size(); ++i)
        caption += std::string(i == 0 ? separator : ", ") + std::string(matching[i]);
    if (!matching.empty())
        separator = "; ";
    // The encoding clause comes last, after "; " only when an earlier clause was written.
    if (!preferences.textEncoding.empty())
        caption += std::string(separator) + "text in " + preferences.textEncoding;
    return caption;
}

} // namespace lindenmoor
