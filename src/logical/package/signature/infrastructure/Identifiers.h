#pragma once

#include <veltrix/core/xml/XMLSerializer.h>

namespace zel::logical::package::signature::infrastructure {

/// The fixed texts of a signature document that its reader and its writer share.
namespace id {

inline constexpr std::string_view kzNamespace = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr std::string_view kzSHA1 = "http://www.w3.org/2000/09/xmldsig#sha1";
inline constexpr std::string_view kzRSAWithSHA1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
inline constexpr std::string_view kzDSAWithSHA1 = "http://www.w3.org/2000/09/xmldsig#dsa-sha1";
inline constexpr std::string_view kzBase64 = "http://www.w3.org/2000/09/xmldsig#base64";

inline constexpr std::string_view kzPackageObject = "#idPackageObject";
inline constexpr std::string_view kzPolicyObject = "#idVeltrixPackageSignature";
inline constexpr std::u16string_view kzContentTypeQuery = u"?ContentType=";

} // namespace id

/// The Id attribute that a same-document URI leads to.
constexpr std::string_view idOf(std::string_view zURI)
{
    return zURI.substr(1);
}

/// An empty element that names an algorithm.
inline void writeAlgorithm(core::xml::XMLSerializer& xml, std::string_view zElement, std::string_view zAlgorithm)
{
    xml.startElement(zElement);
    xml.addAttribute("Algorithm", zAlgorithm);
    xml.endElement();
}

} // namespace zel::logical::package::signature::infrastructure
