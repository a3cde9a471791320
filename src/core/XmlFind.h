#pragma once
// Child look-ups in XML documents of settings and forms.

#include <pugixml.hpp>

#include <string_view>

// The first child whose node name equals the name exactly; an empty node when there is none.
pugi::xml_node XmlFindChild(const pugi::xml_node& node, std::string_view name);
// The child element whose attribute "name" equals the text; an empty node when there is none.
pugi::xml_node XmlFindChildByName(const pugi::xml_node& element, std::string_view text);
