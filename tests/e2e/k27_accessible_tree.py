#!/usr/bin/python3
"""What an assistive tool meets in K27: the accessible tree of the control panel and of the options dialog.

Installs K27 and starts it as the end-to-end test does (Xvfb, openbox, its own D-Bus session and
accessibility bus), then walks the tree as a screen reader does: the control panel with either entry
frame in front, and the options dialog on each of its pages. Every control shown has a name (its
caption or what it holds) and a role that fits what it is; no two controls shown overlap (one would be
covered, yet reachable); no control of a page or frame that is not in front is shown. Tab alone visits
the controls shown in the reading order of the layout.

Run by ctest (labels e2e, slow). Exit 0 pass, 1 fail, 77 skipped (a tool is missing).
"""

import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import k27_e2e as e2e  # noqa: E402  (the desktop, the installed K27 and its accessible view)

Failure = e2e.Failure
log = e2e.log

# The role each kind of control fits, by the designed name's stem.
ROLES = {
    "Command": {"push button"},
    "Option": {"radio button"},
    "Check": {"check box"},
    "List": {"list"},
    "Combo": {"combo box"},
    "HScroll": {"scroll bar", "slider"},
    "VScroll": {"scroll bar", "slider"},
    "Text": {"text", "spin button"},
    "Label": {"label"},
}
# Roles a user acts on, or reads: each needs a name.
CONTROL_ROLES = set().union(*ROLES.values()) | {"toggle button", "check box", "spin button", "slider",
                                                "page tab", "menu item", "table", "tree"}
# Roles that carry no name of their own: they only hold others.
CONTAINER_ROLES = {"panel", "filler", "frame", "dialog", "window", "scroll pane", "viewport",
                   "layered pane", "page tab list", "section", "grouping", "scroll bar", "list item",
                   "table cell", "image", "canvas", "separator"}


# Tab alone, round and round, visits these controls (designed names) in this order: the reading order of
# the layout, column by column in the control panel. Disabled controls are passed by (stepping and
# announcements before a route is set), and a group of option buttons is one stop: the one last focused,
# at first the first (the pages here are chosen by their accessible action, which moves no focus).
RIGHT_COLUMN = ["Check4", "Option4(0)", "HScroll1(0)", "HScroll1(1)", "Check2", "Command4", "Command8"]
CONTROL_PANEL_TABS = {
    "Frame1(1)": [f"CommandButton1({k})" for k in (7, 8, 9, 4, 5, 6, 1, 2, 3, 0, 10, 11)] + ["Command1(1)"]
                 + RIGHT_COLUMN,
    "Frame1(0)": [f"List2({i})" for i in range(5)] + [f"List3({i})" for i in range(3)] + ["Command1(0)"]
                 + RIGHT_COLUMN,
}
OPTIONS_TABS = {
    0: ["Text2(0)", "Command3(0)", "Command10(0)", "Text2(1)", "Command3(1)", "Command10(1)"],
    1: ["Check1", "Command5(0)", "Command5(1)", "Command5(2)", "Combo2", "Check2", "Option3(0)"],
    # With the first and the last information digit ticked: each list after its check box, and
    # "0から数える" after the list on its line.
    2: ["Command8(0)", "Command8(1)", "Command8(2)", "Check3(0)", "Combo4(0)", "Check3(4)", "Check3(1)",
        "Check3(2)", "Check3(3)", "Combo4(4)", "Combo4(3)"],
    # The column list before the three sounds it chooses between.
    4: ["txtSelectSound(0)", "cmdSelectSound(0)", "txtSelectSound(1)", "cmdSelectSound(1)", "Option5(1)",
        "Option6(0)", "Option2(0)", "txtSelectSound(7)", "cmdSelectSound(7)", "Combo1"]
       + [f"{kind}({i})" for i in (8, 9, 10) for kind in ("txtSelectSound", "cmdSelectSound")],
    5: ["chkUseSeiriPrev"],
}


def stem(designed):
    return re.match(r"[A-Za-z]*", designed).group(0)


def walk(at, node, path=()):
    """Every node below `node`, with whether it and all above it are shown."""
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        role = child.getRoleName()
        here = path + (child.description or role,)
        yield child, here
        if role not in ("list", "combo box", "table", "tree", "scroll bar"):
            yield from walk(at, child, here)


class TreeRun(e2e.Run):
    def findings(self, app, window, where):
        """What an assistive tool would stumble on in `window` as it stands now."""
        at = self.at
        found, shown_controls = [], []
        for node, path in walk(at, window):
            role, name, designed = node.getRoleName(), (node.name or "").strip(), node.description
            state = node.getState()
            shown = state.contains(at.STATE_SHOWING) and state.contains(at.STATE_VISIBLE)
            label = f"{where}: {'/'.join(path)} ({role} {name!r})"
            if not shown:
                continue
            if designed and stem(designed) in ROLES and role not in ROLES[stem(designed)]:
                found.append(f"{label}: role {role!r}, fits {sorted(ROLES[stem(designed)])}")
            if role in CONTROL_ROLES and not name and role != "label":
                found.append(f"{label}: no accessible name")
            if role not in CONTROL_ROLES and role not in CONTAINER_ROLES:
                found.append(f"{label}: role {role!r} says nothing of what it is")
            if state.contains(at.STATE_FOCUSABLE) and role in CONTROL_ROLES:
                x, y, w, h = app.extents(node)
                shown_controls.append((label, (designed or "").split("(")[0], (x, y, x + w, y + h)))
        # Controls later in the tree are drawn above earlier ones: one mostly under others is covered.
        # The members of one control array may overlap by design (the digit lists show their left part).
        for i, (a, array, ra) in enumerate(shown_controls):
            area = (ra[2] - ra[0]) * (ra[3] - ra[1])
            under = sum(max(0, min(ra[2], rb[2]) - max(ra[0], rb[0])) * max(0, min(ra[3], rb[3]) - max(ra[1], rb[1]))
                        for _, other, rb in shown_controls[i + 1:] if other != array)
            if area and under * 2 > area:
                found.append(f"{a}: {100 * under // area}% of it covered by later controls, yet reachable")
        return found

    def control(self, window, designed):
        node = self.at.findDescendant(window, lambda a: a.description == designed)
        if node is None:
            raise Failure(f"no {designed}")
        return node

    def showing(self, window, designed):
        return self.control(window, designed).getState().contains(self.at.STATE_SHOWING)

    def focused(self, window):
        return next((node.description for node, _ in walk(self.at, window)
                     if node.getState().contains(self.at.STATE_FOCUSED) and node.description), None)

    def tab_order(self, window, wid, stops, where):
        """Tab alone, through the X server: from the first of `stops`, round to it again."""
        self.x.run("xdotool", "windowactivate", str(wid))
        e2e.wait_until(f"{where} to be active",
                       lambda: (window.getState().contains(self.at.STATE_ACTIVE), None), 5)
        for _ in range(len(stops) + 10):
            if self.focused(window) == stops[0]:
                break
            before = self.focused(window)
            self.x.run("xdotool", "key", "Tab")
            e2e.wait_until("the focus to move", lambda: ((f := self.focused(window)) != before, f), 5)
        reached = []
        for _ in stops:
            before = self.focused(window)
            self.x.run("xdotool", "key", "Tab")
            reached.append(e2e.wait_until("the focus to move",
                                          lambda: ((f := self.focused(window)) not in (before, None), f), 5))
        want = stops[1:] + stops[:1]
        return [] if reached == want else [f"{where}: Tab goes {reached}, not {want}"]

    def walk_control_panel(self, app, control_window, wid):
        found = self.findings(app, control_window, "control panel")
        found += self.tab_order(control_window, wid, CONTROL_PANEL_TABS["Frame1(1)"], "control panel")
        # A double click on the entry frame in front sends it behind (系統 ↔ 区間), twice.
        for _ in range(2):
            front = next(f for f in ("Frame1(0)", "Frame1(1)") if self.showing(control_window, f))
            x, y, w, h = app.extents(self.control(control_window, front))
            self.x.run("xdotool", "mousemove", str(x + 3), str(y + h - 3), "click", "--repeat", "2", "1")
            e2e.wait_until("the other entry frame in front",
                           lambda: (not self.showing(control_window, front), None), 5, app)
            found += self.findings(app, control_window, f"control panel, {front} behind")
            shown = "Frame1(0)" if front == "Frame1(1)" else "Frame1(1)"
            found += self.tab_order(control_window, wid, CONTROL_PANEL_TABS[shown],
                                    f"control panel, {front} behind")
        return found

    def walk_options(self, app, options, wid):
        found = []
        pages = [f"Option1({i})" for i in range(6)]
        for page in range(len(pages)):
            if not self.control(options, pages[page]).getState().contains(self.at.STATE_ENABLED):
                log(f"options page {page}: its button is disabled in this setting, page skipped")
                continue
            app.act(self.control(options, pages[page]))
            e2e.wait_until(f"page {page}", lambda: (self.showing(options, f"Frame1({page})"), None), 5, app)
            for other in range(len(pages)):
                if other != page and self.showing(options, f"Frame1({other})"):
                    found.append(f"options page {page}: page {other} is shown behind it")
            found += self.findings(app, options, f"options page {page}")
            if page == 2:
                for check in ("Check3(0)", "Check3(3)"):
                    app.act(self.control(options, check))
                e2e.wait_until("the information digits' lists", lambda: (all(
                    self.control(options, name).getState().contains(self.at.STATE_ENABLED)
                    for name in ("Combo4(0)", "Check3(4)", "Combo4(4)")), None), 5)
            found += self.tab_order(options, wid, OPTIONS_TABS[page] + ["Command4", pages[0]],
                                    f"options page {page}")
        app.act(self.control(options, pages[0]))
        return found

    def main(self):
        self.need_tools()
        try:
            self.install()
            self.start_desktop()
            p, app, panel, control = self.start_k27(1)
            control_window = next(app.root.getChildAtIndex(i) for i in range(app.root.childCount)
                                  if app.root.getChildAtIndex(i).name == e2e.CONTROL_CAPTION)
            found = self.walk_control_panel(app, control_window, control)
            app.click("Command4")
            options = e2e.wait_until("the options dialog", lambda: self._shown_dialog(app, "オプション"), 5, app)
            found += self.walk_options(app, options, self.x.window("オプション", p.pid))
            for f in found:
                log(f)
            if found:
                raise Failure(f"{len(found)} findings (listed above)")
            log("every shown control has a name and a fitting role; nothing covered or behind is shown")
        except Failure:
            self.screenshot_failure()
            raise
        finally:
            self.stop_desktop()


if __name__ == "__main__":
    sys.exit(e2e.main(TreeRun, __doc__))
