#pragma once

/// The words of the design schema. A relationship type is the dated namespace followed by
/// `refinement-element-version` and, for some, by `/qualifier`.
namespace zel::word {

inline constexpr const char16_t* kzHttp = u"http://";
inline constexpr const char16_t* kzSchema = u"schemas.veltrix.example/design-package";
inline constexpr const char16_t* kzYear = u"2008";
inline constexpr const char16_t* kzVersion = u"1.0";

// Elements.
inline constexpr const char16_t* kzPackage = u"package";
inline constexpr const char16_t* kzComponent = u"component";
inline constexpr const char16_t* kzSegment = u"segment";
inline constexpr const char16_t* kzResource = u"resource";
inline constexpr const char16_t* kzGuid = u"guid";
inline constexpr const char16_t* kzMetadata = u"metadata";
inline constexpr const char16_t* kzReference = u"reference";
inline constexpr const char16_t* kzAssociation = u"association";

// Refinements.
inline constexpr const char16_t* kzDesign = u"design";
inline constexpr const char16_t* kzStandard = u"standard";
inline constexpr const char16_t* kzDependency = u"dependency";
inline constexpr const char16_t* kzParent = u"parent";
inline constexpr const char16_t* kzTarget = u"target";
inline constexpr const char16_t* kzIndexed = u"indexed";

} // namespace zel::word

/// The relationship types that the library writes. Test a stored type of the design schema with
/// `RelationshipType::isSystemType`, which also accepts other years and versions.
namespace zel::uri {

// Open Packaging Conventions.
inline constexpr const char16_t* kzCoreProperties =
    u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr const char16_t* kzThumbnail =
    u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail";
inline constexpr const char16_t* kzSignatureOrigin =
    u"http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/origin";
inline constexpr const char16_t* kzSignature =
    u"http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/signature";

// The design schema.
inline constexpr const char16_t* kzNamespace = u"http://schemas.veltrix.example/design-package/";
inline constexpr const char16_t* kzDatedNamespace = u"http://schemas.veltrix.example/design-package/2008/";
inline constexpr const char16_t* kzSegment = u"http://schemas.veltrix.example/design-package/2008/design-segment-1.0";
inline constexpr const char16_t* kzResource = u"http://schemas.veltrix.example/design-package/2008/design-resource-1.0";
inline constexpr const char16_t* kzGuid = u"http://schemas.veltrix.example/design-package/2008/design-guid-1.0";
inline constexpr const char16_t* kzMetadata = u"http://schemas.veltrix.example/design-package/2008/design-metadata-1.0";
inline constexpr const char16_t* kzPassword = u"http://schemas.veltrix.example/design-package/2008/design-password-1.0";

} // namespace zel::uri
