#pragma once

// The program's version information, shared by the Windows version resource and the
// application object's metadata on other desktops.
#define ZEMLO_VERSION_NUMBERS 1, 0, 0, 0
#define ZEMLO_VERSION "1.0.0.0"
#define ZEMLO_PRODUCT "Zemlo by Kestrin"
#define ZEMLO_COMPANY "Kestrin"
#define ZEMLO_DESCRIPTION "Sender of unsolicited messages for an amateur-radio chat service"
#define ZEMLO_APP_ID "dk.kestrin.Zemlo"
