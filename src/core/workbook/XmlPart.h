#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace kestrova {

// Parses one package part; throws ExportError naming the part when it is not
// well-formed XML.
void parseXmlPart(pugi::xml_document &doc, const QByteArray &bytes, const QString &partName);

// Serialises a part without re-indenting it, keeping its declaration.
QByteArray serializeXmlPart(const pugi::xml_document &doc);

// The namespace prefix of an element's name, with its colon ("x:"), or "".
QString elementPrefix(const pugi::xml_node &element);

// `name` with `prefix` in front, as UTF-8 for pugixml.
QByteArray qualified(const QString &prefix, const char *name);

// The first child element whose local name (prefix ignored) is `localName`.
pugi::xml_node childByLocalName(const pugi::xml_node &parent, const char *localName);

// The local name of an element, without its prefix.
QString localName(const pugi::xml_node &element);

// Inserts `element` (already a child of nothing) so that it follows every
// child whose local name is in `predecessors` - the elements the schema puts
// before it - and precedes everything else.
pugi::xml_node insertInSchemaOrder(pugi::xml_node parent, const char *name,
                                   std::initializer_list<const char *> predecessors);

// The prefix bound to the relationships namespace on `root`, declaring "r"
// (or "rr", ...) when there is none.
QString relationshipsPrefix(pugi::xml_node root);

inline QString attrText(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// An xsd:boolean attribute that is present and true ("1" or "true").
inline bool attrIsTrue(const pugi::xml_node &node, const char *name)
{
    const QString value = attrText(node, name);
    return value == QLatin1String("1") || value == QLatin1String("true");
}

} // namespace kestrova
