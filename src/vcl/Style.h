#pragma once

class QStyle;

// The one style of every window of the layer, whatever the desktop asks for.
QStyle *newClassicStyle();
