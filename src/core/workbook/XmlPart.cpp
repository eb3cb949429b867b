/*
 * Lets package parts be edited with pugixml while keeping their prefixes and layout. Parts are
 * parsed keeping declarations, comments, processing instructions and doctype, and are written back
 * unindented as UTF-8. Elements are matched by local name and created with the prefix their parent
 * already uses.
 */
#include "core/workbook/XmlPart.h"

#include "core/workbook/ExportError.h"

#include <cstring>

namespace kestrova {

namespace {

// A pugixml writer that appends each chunk of output to the caller's QByteArray.
class ByteArrayWriter : public pugi::xml_writer {
public:
    explicit ByteArrayWriter(QByteArray &out) : m_out(out) {}
    void write(const void *data, size_t size) override
    {
        m_out.append(static_cast<const char *>(data), qsizetype(size));
    }

private:
    QByteArray &m_out;
};

} // namespace

void parseXmlPart(pugi::xml_document &doc, const QByteArray &bytes, const QString &partName)
{
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata
        | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), options, pugi::encoding_auto);
    // A parse that succeeds yet yields no root element is rejected as a damaged part as well.
    if (!result || !doc.document_element())
        throw ExportError(QStringLiteral("工作簿已损坏: %1 无法读取 (%2)")
                              .arg(partName, QString::fromUtf8(result.description())));
}

QByteArray serializeXmlPart(const pugi::xml_document &doc)
{
    QByteArray out;
    ByteArrayWriter writer(out);
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return out;
}

QString elementPrefix(const pugi::xml_node &element)
{
    const char *name = element.name();
    const char *colon = std::strchr(name, ':');
    // The length counts the colon itself: for "x:row" the colon sits at index 1, giving the two
    // characters "x:".
    return colon ? QString::fromUtf8(name, int(colon - name + 1)) : QString();
}

QByteArray qualified(const QString &prefix, const char *name)
{
    return prefix.toUtf8() + name;
}

QString localName(const pugi::xml_node &element)
{
    const char *name = element.name();
    const char *colon = std::strchr(name, ':');
    // For "x:c" this gives "c"; an unprefixed name is returned whole.
    return QString::fromUtf8(colon ? colon + 1 : name);
}

pugi::xml_node childByLocalName(const pugi::xml_node &parent, const char *wanted)
{
    const QString target = QString::fromUtf8(wanted);
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && localName(child) == target)
            return child;
    return {};
}

// `after` ends as the last child, in document order, that matches any predecessor. With children
// a, b, c and predecessors {a, b}, the new element goes between b and c; with no match it becomes
// the first child.
pugi::xml_node insertInSchemaOrder(pugi::xml_node parent, const char *name,
                                   std::initializer_list<const char *> predecessors)
{
    pugi::xml_node after;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString local = localName(child);
        for (const char *p : predecessors)
            if (local == QLatin1String(p))
                after = child;
    }
    // The new element takes the parent's own prefix.
    const QByteArray full = qualified(elementPrefix(parent), name);
    return after ? parent.insert_child_after(full.constData(), after)
                 : parent.prepend_child(full.constData());
}

// Unlike elementPrefix, the returned prefix has no colon. The first xmlns: declaration of this
// namespace on root wins. Otherwise "r", then "rr", and so on is tried until one is not yet
// declared, and that one is added.
QString relationshipsPrefix(pugi::xml_node root)
{
    static const char *const ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        const QString name = QString::fromUtf8(a.name());
        if (name.startsWith(QLatin1String("xmlns:")) && qstrcmp(a.value(), ns) == 0)
            return name.mid(6);
    }
    QString prefix = QStringLiteral("r");
    while (root.attribute(("xmlns:" + prefix.toUtf8()).constData()))
        prefix += QLatin1Char('r');
    root.append_attribute(("xmlns:" + prefix.toUtf8()).constData()) = ns;
    return prefix;
}

} // namespace kestrova
