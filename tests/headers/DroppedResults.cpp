// Each line marked DROPPED throws away what the caller must delete or look at. Built with ZEL_KEEP, every result is
// kept and the file compiles; built without it, each such line must fail under -Werror=unused-result.

#include <zel/client/DesignServices.h>

#include <tuple>

#ifdef ZEL_KEEP
#define DROPPED(expression) std::ignore = (expression)
#else
#define DROPPED(expression) expression
#endif

namespace zel {

void dropResults(DesignPackageServiceBroker& broker, IDesignPackage& design, IDesignComponent& component,
                 IDesignResource& resource)
{
    DROPPED(design.createComponent(u"A", u"B"));
    DROPPED(design.findComponentByName(u"A", u"B"));
    DROPPED(design.findComponentByGUID(component.guid()));
    DROPPED(design.enumerateComponents());
    DROPPED(design.URIToAsset(u"/A"));
    DROPPED(component.createResource(u"r", u"text/plain"));
    DROPPED(component.findResource(u"r"));
    DROPPED(component.createSegment(u"s"));
    DROPPED(component.findFolder(u"f"));
    DROPPED(component.createPrimitive(u"p", IDesignProperty::eDouble));
    DROPPED(component.findProperty(u"p"));
    DROPPED(component.createReference(u"r"));
    DROPPED(component.findRelatedResourceByType(u"urn:uses"));
    DROPPED(resource.createDataReader());
    DROPPED(resource.createDataWriter());
    DROPPED(own(design.enumerateComponents())->current());
    DROPPED(broker.requestSecurityService()->createPackagePolicy(&design));
    DROPPED(client::createDesign(broker));
    DROPPED(client::loadDesign(broker, "design.zel"));
}

} // namespace zel
