/*
 * Searches direct children in document order and returns the first match, comparing
 * case-sensitively; grandchildren are not visited, and an element without a "name" attribute never
 * matches an empty text.
 */
#include "core/XmlFind.h"

pugi::xml_node XmlFindChild(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node child : node.children())
        if (std::string_view(child.name()) == name) return child;
    return {};
}

pugi::xml_node XmlFindChildByName(const pugi::xml_node& element, std::string_view text) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const pugi::xml_attribute a = child.attribute("name");
        if (a && std::string_view(a.value()) == text) return child;
    }
    return {};
}
