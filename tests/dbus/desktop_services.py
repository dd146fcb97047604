#!/usr/bin/python3
"""Stand-ins for a desktop's session-bus services, on the bus of $DBUS_SESSION_BUS_ADDRESS.

Usage: desktop_services.py RECORD [--watcher] [--no-host] [--portal] [--refuse]

--watcher  org.kde.StatusNotifierWatcher, as a panel that shows StatusNotifierItems runs it,
           with a host registered (--no-host: none, as while the panel is still starting).
--portal   a desktop's portal backend for GlobalShortcuts, the part behind the real
           xdg-desktop-portal frontend (which the test runs itself): the bus name
           org.freedesktop.impl.portal.desktop.quorveltest, named by quorveltest.portal.
           It grants every request at once; with --refuse it refuses every binding, as
           a desktop does when the user declines.

Appends one line to RECORD for each call of note, and "ready" once its names are owned:
  item SERVICE                        an item registered with the watcher
  session PATH                        a shortcuts session created
  bind PATH ID TRIGGER DESCRIPTION    a shortcut bound to a session (TAB-separated)
The test drives the backend through /control, interface org.quorvel.test.Control:
  Activate(s id) emits the backend's Activated for each session that bound `id`, which
  the frontend hands on to the session's owner.
"""

import os
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
BACKEND = "org.freedesktop.impl.portal.desktop.quorveltest"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.impl.portal.GlobalShortcuts"
CONTROL = "org.quorvel.test.Control"

WATCHER_XML = f"""<node><interface name="{WATCHER}">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""

PORTAL_XML = f"""<node><interface name="{SHORTCUTS}">
  <method name="CreateSession">
    <arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{{sv}}" direction="in"/>
    <arg type="u" direction="out"/><arg type="a{{sv}}" direction="out"/>
  </method>
  <method name="BindShortcuts">
    <arg type="o" direction="in"/><arg type="o" direction="in"/>
    <arg type="a(sa{{sv}})" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{{sv}}" direction="in"/>
    <arg type="u" direction="out"/><arg type="a{{sv}}" direction="out"/>
  </method>
  <method name="ListShortcuts">
    <arg type="o" direction="in"/><arg type="o" direction="in"/>
    <arg type="u" direction="out"/><arg type="a{{sv}}" direction="out"/>
  </method>
  <signal name="Activated">
    <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{{sv}}"/>
  </signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""

CONTROL_XML = f"""<node><interface name="{CONTROL}">
  <method name="Activate"><arg type="s" direction="in"/></method>
</interface></node>"""


class Services:
    def __init__(self, bus, record, host, refuse):
        self.bus = bus
        self.record = record
        self.host = host
        self.refuse = refuse
        self.items = []
        self.bound = []  # (session path, shortcut id)

    def note(self, line):
        with open(self.record, "a") as out:
            out.write(line + "\n")

    def watcher_call(self, conn, sender, path, iface, method, args, invocation):
        if method == "RegisterStatusNotifierItem":
            service = args.unpack()[0]
            self.items.append(service)
            self.note("item " + service)
            conn.emit_signal(None, path, WATCHER, "StatusNotifierItemRegistered",
                             GLib.Variant("(s)", (service,)))
        invocation.return_value(None)

    def watcher_property(self, conn, sender, path, iface, name):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", self.items),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", self.host),
            "ProtocolVersion": GLib.Variant("i", 0),
        }[name]

    def portal_call(self, conn, sender, path, iface, method, args, invocation):
        # As a desktop's backend answers the frontend: a response code and results.
        response, results = 0, {}
        if method == "CreateSession":
            self.note("session " + args.unpack()[1])
        elif method == "BindShortcuts":
            session, shortcuts = args.unpack()[1], args.unpack()[2]
            if self.refuse:
                response = 2
            for shortcut_id, properties in shortcuts:
                if not self.refuse:
                    self.bound.append((session, shortcut_id))
                self.note("\t".join(["bind", session, shortcut_id,
                                     properties.get("preferred_trigger", ""),
                                     properties.get("description", "")]))
        invocation.return_value(GLib.Variant("(ua{sv})", (response, results)))

    def portal_property(self, conn, sender, path, iface, name):
        return GLib.Variant("u", 1)

    def control_call(self, conn, sender, path, iface, method, args, invocation):
        shortcut_id = args.unpack()[0]
        for session, bound_id in self.bound:
            if bound_id == shortcut_id:
                conn.emit_signal(None, PORTAL_PATH, SHORTCUTS, "Activated",
                                 GLib.Variant("(osta{sv})", (session, shortcut_id, 0, {})))
        invocation.return_value(None)


def register(bus, xml, path, on_call, on_property=None):
    interface = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
    bus.register_object(path, interface, on_call, on_property, None)


def own(bus, name):
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "RequestName", GLib.Variant("(su)", (name, 4)), None,
                  Gio.DBusCallFlags.NONE, -1, None)


def main():
    record = sys.argv[1]
    flags = set(sys.argv[2:])
    bus = Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    services = Services(bus, record, "--no-host" not in flags, "--refuse" in flags)
    if "--watcher" in flags:
        register(bus, WATCHER_XML, "/StatusNotifierWatcher", services.watcher_call,
                 services.watcher_property)
        own(bus, WATCHER)
    if "--portal" in flags:
        register(bus, PORTAL_XML, PORTAL_PATH, services.portal_call, services.portal_property)
        register(bus, CONTROL_XML, "/control", services.control_call)
        own(bus, BACKEND)
    services.note("ready")
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
