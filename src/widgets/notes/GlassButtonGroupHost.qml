import QtQuick

// Stand-in for the glass button group host: its content joins the enclosing group or
// starts its own; without the glass button group it only lays the content out.
Row {
}
