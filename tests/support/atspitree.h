#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The accessibility tree as a screen reader reads it: over the
// accessibility bus that the session bus names, from the registry's root
// down, through the Accessible, Text and Action interfaces.
class AtSpiTree
{
public:
    // An element: the bus name of its application and its object path.
    struct Node
    {
        QString service;
        QString path;
        bool isNull() const { return service.isEmpty(); }
    };
    // One element of a walk, with how deep it lies below the start.
    struct Element
    {
        Node node;
        int depth = 0;
        QString role;
        QString name;
    };

    // Asks the session bus at `sessionAddress` for the accessibility bus
    // and connects to it; connected() says whether that worked.
    explicit AtSpiTree(const QString &sessionAddress);
    ~AtSpiTree();
    bool connected() const;
    QDBusConnection &bus() { return m_bus; }

    static Node root();
    std::vector<Node> children(const Node &node) const;
    QString roleName(const Node &node) const;
    QString name(const Node &node) const;
    QString description(const Node &node) const;
    // The whole text of an element with the Text interface.
    QString text(const Node &node) const;
    // Carries out the action called `action` ("Press", "Toggle" ...).
    bool doAction(const Node &node, const QString &action) const;

    // The role of the last element of a walk that met more than
    // MaxElements.
    static constexpr int MaxElements = 20000;
    static inline const QString CutShort = QStringLiteral("(more elements than a walk takes)");

    // Every element under `from` (itself first), depth first, but not the
    // cells of a table.
    std::vector<Element> walk(const Node &from) const;
    // The same, up to and with the first element for which `stop` holds.
    std::vector<Element> walk(const Node &from,
                              const std::function<bool(const Element &)> &stop) const;
    // The first element under `from` with `role` and `name`; null if none.
    Node find(const Node &from, const QString &role, const QString &name) const;
    // Registers this client as a screen reader listening to `event`
    // ("object:text-changed"), so that applications send it.
    bool listenTo(const QString &event) const;

    // The walk as lines "role: name", indented by depth.
    static QStringList listing(const std::vector<Element> &elements);

private:
    QString m_name;
    QDBusConnection m_bus;
};
