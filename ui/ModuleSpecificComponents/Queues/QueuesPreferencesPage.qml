import QtQuick

// The queue preferences as a loader's component, made outside the queue
// lists' documents: Qt 6.4's loader refuses a component bound to its
// document. The loader's owner listens for the page's back.
Component {
    QueuesPreferences {}
}
