import QtQml
import zuv.shell

// Where the dashboard finds what a module name opens, which module each
// side-menu entry asks for and where closing a module leads; the rules are
// the application's (ZUVShell.moduleRoutes). Module documents not
// written yet open the shared placeholder under their own object name, so
// navigation and closing work the same before and after a module lands.
QtObject {
    id: moduleTable

    property bool fullscreen: false
    readonly property url placeholderSource: Qt.resolvedUrl("PlaceholderModule.qml")

    // Module documents that do not exist yet; a module leaves this list when its view lands.
    readonly property var pendingDocuments: []

    // What a navigation to the name loads: { source, properties, subPage },
    // or null for a name this dashboard does not know.
    function target(name, initData) {
        const route = ZUVShell.moduleRoutes.route(name, fullscreen)
        if (!route)
            return null
        const startData = route.takesStartData ? initData : {}
        if (!pendingDocuments.includes(route.document))
            return { source: "qrc:///ui/" + route.document, properties: startData, subPage: route.subPage }
        return {
            source: placeholderSource,
            properties: { objectName: route.objectName, title: route.title, initData: startData },
            subPage: route.subPage
        }
    }

    // The module a side-menu entry opens; empty for entries that open none.
    function menuModule(buttonId) {
        return ZUVShell.moduleRoutes.menuModule(buttonId, fullscreen)
    }

    // Where closing a module leads: { module, startData } to navigate to
    // (an empty module: nowhere), and unload when the panel empties instead.
    // shownBefore: the module the dashboard showed before the closing one.
    function afterClose(closing, parent, initData, shownBefore) {
        const next = ZUVShell.moduleRoutes.afterClose(fullscreen, closing, parent, shownBefore)
        return { module: next.module, startData: next.withStartData ? initData : {}, unload: next.unload }
    }
}
