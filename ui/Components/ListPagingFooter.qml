import QtQuick

// A paged list's footer, made outside the list's document (see ListTop);
// the list sets whether more rows are coming.
Component {
    PagingFooter {
        width: ListView.view.width
    }
}
