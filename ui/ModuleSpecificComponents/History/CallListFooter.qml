import QtQuick
import Components as Components

// The call list's paging footer, made outside the list's document (see
// CallListTop); the list sets whether more rows are coming.
Component {
    Components.PagingFooter {
        width: ListView.view.width
    }
}
