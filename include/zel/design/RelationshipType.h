#pragma once

#include <zel/Types.h>
#include <zel/logical/RelationshipTypes.h>

#include <cstddef>

namespace zel {

/// A relationship-type URI: composes those of the design schema, takes any apart, and tells the types that the library
/// maintains from those that clients may add. An object is for one thread; the static operations are safe on any.
class ZEL_API RelationshipType {
public:
    /// How much `parse` consumes.
    enum tePrefixType {
        eNextToken,     ///< up to the next "/"
        eNamespace,     ///< the namespace of the design schema
        eDatedNamespace ///< that namespace and its year
    };

    /// Throws `InvalidParameterException` for an empty text.
    explicit RelationshipType(const WideString& zRelType);

    /// The type that `make` composes. Throws `InvalidParameterException` when any but the qualifier is empty.
    RelationshipType(const WideString& zElement, const WideString& zElementVersion, const WideString& zRefinement,
                     const WideString& zQualifier = {});

    virtual ~RelationshipType() = default;

    /// The dated namespace, `refinement-element-version` and, unless it is empty, `/qualifier`.
    static WideString make(const WideString& zElement, const WideString& zElementVersion, const WideString& zRefinement,
                           const WideString& zQualifier = {});

    /// Adds `/word` and, unless it is empty, `-refinement`.
    void append(const WideString& zWord, const WideString& zRefinement);

    /// Adds `/word/number`.
    void append(const WideString& zWord, unsigned nNumber);

    WideString string() const { return _zType; }

    /// Answers the next piece without its closing "/" and moves past it. Empty, and nothing consumed, when the URI has
    /// no such piece.
    WideString parse(tePrefixType ePrefix);

    /// Whether the URI names this element and refinement, in any year and version of the design schema.
    static bool isSystemType(const WideString& zRelType, const WideString& zElement, const WideString& zRefinement);

    /// Whether only the library makes and removes relationships of this type.
    static bool isSystemType(const WideString& zRelType);

private:
    WideString _nextToken();

    WideString _zType;
    std::size_t _nCursor = 0;
};

} // namespace zel
