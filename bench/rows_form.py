#!/usr/bin/python3
"""Writes a Messages window's form description with TIMES the message rows of forms/Unit2.ui:
each page's rows are repeated below themselves, the pages, the window and its buttons grow by
the height the rows take, and the copies follow the originals in the focus order. The benchmark
builds the program with it to see how the cost grows with the rows.

  bench/rows_form.py TIMES IN.ui OUT.ui
"""

import sys
import xml.etree.ElementTree as ET

ROW_PITCH = 32
ROW_CLASSES = ("TEdit", "TComboBox", "TSpinEdit")


def prop(widget, name):
    for p in widget.findall("property"):
        if p.get("name") == name:
            return p
    return None


def rect(widget):
    r = prop(widget, "geometry").find("rect")
    return {c.tag: c for c in r}


def number(widget, name):
    return prop(widget, name).find("number")


def main():
    times, source, target = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    if times < 1:
        sys.exit("TIMES must be at least 1")
    tree = ET.parse(source)
    form = tree.getroot().find("widget")
    pages = form.find(".//widget[@class='TPageControl']")
    grow = 0
    for page in pages.findall("widget"):
        rows = [w for w in page.findall("widget") if w.get("class") in ROW_CLASSES]
        if not rows:
            continue
        ys = [int(rect(w)["y"].text) for w in rows]
        span = max(ys) - min(ys) + ROW_PITCH
        orders = len(rows)
        for copy in range(1, times):
            for w in rows:
                twin = ET.fromstring(ET.tostring(w))
                twin.set("name", "%s_%d" % (w.get("name"), copy))
                r = rect(twin)
                r["y"].text = str(int(r["y"].text) + copy * span)
                order = number(twin, "TabOrder")
                order.text = str(int(order.text) + copy * orders)
                page.append(twin)
        grow = max(grow, (times - 1) * span)
    r = rect(pages)
    r["height"].text = str(int(r["height"].text) + grow)
    height = number(form, "Height")
    height.text = str(int(height.text) + grow)
    for button in form.findall(".//widget[@class='TButton']"):
        r = rect(button)
        r["y"].text = str(int(r["y"].text) + grow)
    tree.write(target, encoding="UTF-8", xml_declaration=True)


if __name__ == "__main__":
    main()
