/*
 * Builds, extends, splits and classifies the URIs that serve as relationship types. A system type
 * consists of the namespace, a four-digit year and a slash, then refinement, element and version
 * joined by hyphens. Splitting keeps its place in a cursor within the object: asking for a prefix
 * sets it, and each request for the next token moves it on. Classifying checks the dated namespace
 * first and only then compares the words that follow it.
 */
#include "design/utility/TextArguments.h"

#include <veltrix/core/reporting/Contract.h>
#include <zel/design/RelationshipType.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace zel {
namespace {

using infrastructure::isGivenText;
using infrastructure::requireText;
using Text = std::u16string_view;

constexpr const char* kzConstructor = "zel::RelationshipType::RelationshipType";
constexpr const char* kzSource = "src/design/utility/RelationshipType";
constexpr Message kEmptyWord{"(!zElement.isEmpty() && !zElementVersion.isEmpty() && !zRefinement.isEmpty())",
                             kzConstructor, kzSource, 383};
constexpr Message kEmptyType{"!zRelType.isEmpty()", kzConstructor, kzSource, 391};

constexpr Text kHttp = word::kzHttp;
constexpr Text kNamespace = uri::kzNamespace;
constexpr std::size_t kYearLength = 4;
// The extra one is the slash after the year, so this is also the offset at which the refinement
// starts.
constexpr std::size_t kDatedLength = kNamespace.size() + kYearLength + 1;
constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2998;
// Tells a cursor past the last token from one at the end of the text, where a trailing slash still
// yields one empty token.
constexpr std::size_t kNoTokenLeft = Text::npos;

struct Stem {
    Text zRefinement;
    Text zElement;
};

// The refinement stands first in each pair, as it does in the URI.
constexpr Stem kSystemStems[] = {
    {word::kzDesign, word::kzComponent},   {word::kzDesign, word::kzResource},
    {word::kzDesign, word::kzSegment},     {word::kzDesign, word::kzGuid},
    {word::kzParent, word::kzAssociation}, {word::kzTarget, word::kzAssociation},
    {word::kzStandard, word::kzMetadata},  {word::kzDesign, word::kzMetadata},
    {word::kzDesign, word::kzReference},   {word::kzDependency, word::kzReference},
};

bool isDigit(char16_t cUnit)
{
    return cUnit >= u'0' && cUnit <= u'9';
}

/// Whether the URI begins with the namespace, an accepted year and a "/".
bool isDated(Text zType)
{
    // The length is tested first, which keeps the index of the slash in range.
    if (zType.size() < kDatedLength || !zType.starts_with(kNamespace) || zType[kDatedLength - 1] != u'/')
        return false;

    int nYear = 0;
    for (const char16_t cUnit : zType.substr(kNamespace.size(), kYearLength)) {
        if (!isDigit(cUnit))
            return false;
        // For "2008" the value runs 2, 20, 200, 2008. Both limits are inclusive, so 1901 passes
        // and 1900 does not.
        nYear = nYear * 10 + (cUnit - u'0');
    }
    return nYear >= kFirstYear && nYear <= kLastYear;
}

/// Whether the text begins with a decimal number above zero, which is one that has a digit other than 0.
bool beginsWithVersion(Text zText)
{
    bool bInFraction = false;
    for (const char16_t cUnit : zText) {
        // Zeros and the first point are skipped, and the next character decides: "0.05" is
        // accepted at the 5, "0.0" runs out and is refused, and "0.0.1" is refused at its second
        // point. What follows the deciding digit is not looked at.
        if (cUnit == u'.' && !bInFraction)
            bInFraction = true;
        else if (cUnit != u'0')
            return isDigit(cUnit);
    }
    return false;
}

/// Consumes `word-` from the front of the text.
bool consumeWord(Text& zText, Text zWord)
{
    // The hyphen must follow at once, so the word "ab" does not match "abc-". On failure the text
    // is left as it was.
    if (!zText.starts_with(zWord) || !zText.substr(zWord.size()).starts_with(u'-'))
        return false;
    zText.remove_prefix(zWord.size() + 1);
    return true;
}

bool hasStem(Text zDatedType, const Stem& stem)
{
    // Only for a type that passed `isDated`; on a shorter text `substr` would throw.
    Text zRest = zDatedType.substr(kDatedLength);
    return consumeWord(zRest, stem.zRefinement) && consumeWord(zRest, stem.zElement) && beginsWithVersion(zRest);
}

} // namespace

RelationshipType::RelationshipType(const WideString& zRelType) : _zType(zRelType)
{
    requireText<InvalidParameterException>(zRelType, kEmptyType);
}

RelationshipType::RelationshipType(const WideString& zElement, const WideString& zElementVersion,
                                   const WideString& zRefinement, const WideString& zQualifier)
    : _zType(make(zElement, zElementVersion, zRefinement, zQualifier))
{
    // Runs after `make` has built the text, so empty words are refused here and not there. The
    // qualifier is optional and goes unchecked.
    for (const WideString* pWord : {&zElement, &zElementVersion, &zRefinement})
        requireText<InvalidParameterException>(*pWord, kEmptyWord);
}

WideString RelationshipType::make(const WideString& zElement, const WideString& zElementVersion,
                                  const WideString& zRefinement, const WideString& zQualifier)
{
    // Made in one buffer: the types of relationships are made for every element created.
    const std::u16string_view zNamespace = uri::kzDatedNamespace;
    std::u16string zType;
    // The 3 stands for two hyphens and the slash before the qualifier; without a qualifier one
    // place stays spare.
    zType.reserve(zNamespace.size() + zRefinement.view().size() + zElement.view().size() +
                  zElementVersion.view().size() + zQualifier.view().size() + 3);
    zType.append(zNamespace).append(zRefinement.view()).append(1, u'-').append(zElement.view()).append(1, u'-');
    zType.append(zElementVersion.view());
    if (!zQualifier.isEmpty())
        zType.append(1, u'/').append(zQualifier.view());
    return WideString(std::move(zType));
}

void RelationshipType::append(const WideString& zWord, const WideString& zRefinement)
{
    // The cursor is not touched, so a word added while tokens remain is still returned by later
    // `parse` calls.
    _zType = _zType + u"/" + zWord;
    if (!zRefinement.isEmpty())
        _zType = _zType + u"-" + zRefinement;
}

void RelationshipType::append(const WideString& zWord, unsigned nNumber)
{
    // Appending the word "a" and the number 3 to "t" gives "t/a/3".
    _zType = _zType + u"/" + zWord + u"/" + WideString(std::to_string(nNumber));
}

WideString RelationshipType::parse(tePrefixType ePrefix)
{
    const Text zType = _zType.view();
    if (ePrefix == eNextToken)
        return _nextToken();

    if (ePrefix == eNamespace && zType.starts_with(kNamespace))
        _nCursor = kNamespace.size();
    else if (ePrefix == eDatedNamespace && isDated(zType))
        _nCursor = kDatedLength;
    else
        return u"";
    // The cursor lies behind the prefix, while the returned text leaves out the prefix's last
    // character. When no prefix matches, the cursor keeps its place.
    return WideString(zType.substr(0, _nCursor - 1));
}

WideString RelationshipType::_nextToken()
{
    const Text zType = _zType.view();
    // Applies only at the very start, and returns this prefix whole instead of cutting it at a
    // slash.
    if (_nCursor == 0 && zType.starts_with(kHttp)) {
        _nCursor = kHttp.size();
        return WideString(kHttp);
    }
    if (_nCursor == kNoTokenLeft)
        return u"";

    const Text zRest = zType.substr(_nCursor);
    const std::size_t nSlash = zRest.find(u'/');
    // With the cursor at 10 and "a/b" left, the slash is at 1: the cursor moves to 12 and "a" is
    // returned. The next call finds no slash, returns "b" and marks the end.
    _nCursor = nSlash == Text::npos ? kNoTokenLeft : _nCursor + nSlash + 1;
    return WideString(zRest.substr(0, nSlash));
}

bool RelationshipType::isSystemType(const WideString& zRelType, const WideString& zElement,
                                    const WideString& zRefinement)
{
    constexpr const char* kzAllGiven = "(!zRelType.isEmpty() && !zElement.isEmpty() && !zRefinement.isEmpty())";
    // Evaluation stops at the first empty argument, so one call makes at most one report.
    if (!isGivenText(zRelType, kzAllGiven, "false") || !isGivenText(zElement, kzAllGiven, "false") ||
        !isGivenText(zRefinement, kzAllGiven, "false"))
        return false;

    // `isDated` has to come first, because `hasStem` cuts the text at a fixed offset.
    return isDated(zRelType.view()) && hasStem(zRelType.view(), {zRefinement.view(), zElement.view()});
}

bool RelationshipType::isSystemType(const WideString& zRelType)
{
    if (!isGivenText(zRelType, "!zRelType.isEmpty()", "false"))
        return false;

    const Text zType = zRelType.view();
    return isDated(zType) && std::ranges::any_of(kSystemStems, [&](const Stem& stem) { return hasStem(zType, stem); });
}

} // namespace zel
