import QtQuick

// Offers the calls that can join the selected call in a conference.
CallsMerge {
    objectName: "callsConference"
    title: qsTr("Conference call")
    prompt: qsTr("Please select which call you would like to add to the conference")
    partnerRequest: "joinWithSelectedCall"
}
