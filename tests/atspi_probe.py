"""What a screen reader hears of the editor, through the real AT-SPI bus:
run by atspi_check.sh once the editor's window is up. Drives the keys with
xdotool, as a keyboard would, and counts the events a screen reader gets."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, what):
    print(('ok   ' if condition else 'FAIL ') + what)
    if not condition:
        failures.append(what)


def find_application(name):
    for _ in range(100):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and name in (application.name or ''):
                return application
        time.sleep(0.1)
    return None


def walk(node, found, depth=0):
    found.append(node)
    if depth < 14:
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, found, depth + 1)
    return found


events = []
loop = GLib.MainLoop()


def heard(event):
    try:
        source = event.source
        events.append((event.type, source.name if source else None, source.getRoleName() if source else None))
    except GLib.GError:
        # An object gone by the time it is asked about, such as a closed cell editor.
        events.append((event.type, None, None))


def pump(seconds):
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()


def press(*keys):
    """Each key as a keyboard gives it, then what it makes heard."""
    events.clear()
    subprocess.run(['xdotool', 'key', '--delay', '80'] + list(keys), check=True)
    pump(1.0)
    return list(events)


def typed(text):
    events.clear()
    subprocess.run(['xdotool', 'type', '--delay', '60', text], check=True)
    pump(1.0)


def described(heard_events, name='Pályatérkép'):
    return [e for e in heard_events if e[0] == 'object:property-change:accessible-description' and e[1] == name]


def open_boxes():
    return [(n.getRoleName(), n.name) for n in walk(application, [])
            if n.getRoleName() in ('dialog', 'alert') and n.getState().contains(pyatspi.STATE_SHOWING)]


def wait_for_box(seconds=5):
    for _ in range(int(seconds * 10)):
        boxes = open_boxes()
        if boxes:
            return boxes
        pump(0.1)
    return []


def place_rock_by_keys(diameter):
    """Enter on the map, the diameter typed into its box, Enter: as a blind
    organiser places a rock. Returns what was heard after the box closed."""
    events.clear()
    subprocess.run(['xdotool', 'key', 'Return'], check=True)
    boxes = wait_for_box()
    check(bool(boxes), 'Enter on the map opens the diameter box: %s' % boxes)
    typed(diameter)
    got = press('Return')
    pump(0.5)
    check(not open_boxes(), 'no other box opens after the diameter: %s' % open_boxes())
    return got


mode = sys.argv[1] if len(sys.argv) > 1 else 'all'


application = find_application('terkepszerkeszto')
if application is None:
    print('FAIL the editor never reached the accessibility bus')
    sys.exit(1)
for kind in ('object:property-change:accessible-description', 'object:property-change:accessible-name',
             'object:state-changed:focused'):
    pyatspi.Registry.registerEventListener(heard, kind)
pump(0.5)

nodes = walk(application, [])
maps = [n for n in nodes if n.name == 'Pályatérkép']
check(len(maps) == 1, 'the map is in the tree once')
themap = maps[0]
check(themap.getRoleName() == 'canvas', 'the map is a canvas (%s)' % themap.getRoleName())


def tab_to_the_map():
    for _ in range(10):
        got = press('Tab')
        if ('object:state-changed:focused', 'Pályatérkép', 'canvas') in got:
            return got
    return None


if mode == 'placement':
    # With no window manager nothing gives the focus back after the box:
    # the map takes it, and the result is heard.
    pump(1.0)
    got = tab_to_the_map()
    check(got is not None, 'Tab reaches the map')
    got = place_rock_by_keys('30')
    check(themap.description.startswith('szikla 1 hozzáadva: X 400, Y 400, R 30.'),
          'the placement is told on the map: %s' % themap.description[:60])
    check(('object:state-changed:focused', 'Pályatérkép', 'canvas') in got, 'the map has the focus again: %s' % got)
    print('%d failed' % len(failures))
    sys.exit(1 if failures else 0)

# The table has the keys at the start: Enter opens its first cell.
got = press('Return')
focused = [e for e in got if e[0] == 'object:state-changed:focused']
check(any(e[1] == '1. sor, Objektum' for e in focused), 'the cell editor is named by its row and column: %s' % focused)
typed('szikla 1')
got = press('Return')
focused = [e for e in got if e[0] == 'object:state-changed:focused']
check(bool(focused) and focused[-1][1:] == ('szikla 1', 'table cell'),
      'after Enter the focus is told on the cell: %s' % focused)
got = press('Right', 'Return')
check(('object:state-changed:focused', 'szikla 1, X', 'text') in got, 'the next editor is named "szikla 1, X"')
# The rest of a whole row, so that the map can read it.
for column in range(3):
    typed('5')
    press('Return', 'Right', 'Return')
press('Escape')
got = press('ctrl+z')
cells = [e for e in got if e[0] == 'object:property-change:accessible-name' and e[2] == 'table cell']
check(len(cells) == 1, 'an undone cell is told once: %s' % cells)
got = press('ctrl+y')
cells = [e for e in got if e[0] == 'object:property-change:accessible-name' and e[2] == 'table cell']
check(len(cells) == 1 and cells[0][1] == '5', 'a redone cell is told once, with its text: %s' % cells)

# Tab round to the map: its description is ready when its focus is told,
# with its keys, and does not change again at once.
got = tab_to_the_map()
check(got is not None, 'Tab reaches the map')
if got is None:
    print('     open:', open_boxes())
else:
    after = got[got.index(('object:state-changed:focused', 'Pályatérkép', 'canvas')) + 1:]
    check(not described(after), 'no second description after the focus: %s' % described(after))
for keys in ('Nyilak: 1 cm', 'Shift+nyilak: 10 cm', 'Enter vagy Szóköz: szikla', 'Shift+F10 vagy Menü: e-kocka',
             'Alt+nyilak: a kijelölt objektum áthelyezése 1 cm-rel', 'F1: ezek a billentyűk újra'):
    check(keys in themap.description, 'with the focus the description names "%s"' % keys)
got = press('Right')
check(len(described(got)) == 1, 'one arrow key, one description change (%d)' % len(described(got)))
check(themap.description.startswith('X 401, Y 400, Marsi homok. '),
      'an arrow is heard position first: %s' % themap.description[:60])
check('Nyilak' not in themap.description, 'and without the keys: %s' % themap.description)
got = press('F1')
check(len(described(got)) == 1 and 'F1: ezek a billentyűk újra' in themap.description,
      'F1 gives the keys again, once (%d)' % len(described(got)))
press('Left')
press('Right')
got = press('shift+F10')
check(len(described(got)) == 1, 'a placement, one description change (%d)' % len(described(got)))
check(themap.description.startswith('e-kocka 1 hozzáadva: X 401, Y 400.'),
      'the placement is told: %s' % themap.description[:60])
got = press('ctrl+z')
check(len(described(got)) == 1, 'an undo, one description change (%d)' % len(described(got)))
check(themap.description.startswith('Visszavonva: elhelyezés, e-kocka 1.'), 'the undo says what: %s' % themap.description[:60])
check('Y 400, Marsi homok.' in themap.description, 'the cursor no longer names the removed e-cube')
got = press('ctrl+y')
check(len(described(got)) == 1 and themap.description.startswith('Újra elvégezve: elhelyezés, e-kocka 1.'),
      'the redo says what, once: %s' % themap.description[:60])
press('ctrl+z')
# The table's current row, szikla 1, drawn since the placement: framed, and moved by Alt+Right.
check('Kijelölve: szikla 1, X 5, Y 5' in themap.description, 'the framed object is named: %s' % themap.description)
got = press('alt+Right')
check(len(described(got)) == 1, 'a move, one description change (%d)' % len(described(got)))
check(themap.description.startswith('szikla 1 áthelyezve: X 6, Y 5.'), 'the move is told: %s' % themap.description[:60])
check('Kijelölve: szikla 1, X 6, Y 5' in themap.description, 'the frame went with it: %s' % themap.description)

# A rock placed from the keys, as a blind organiser places it: no false box,
# whatever the window manager does on activation; the result heard once.
got = place_rock_by_keys('30')
check(themap.description.startswith('szikla 2 hozzáadva: X 401, Y 400, R 30.'),
      'the rock is told: %s' % themap.description[:60])
# What a screen reader speaks: the focus event, with the description as it
# is then, and any change after it while the map has the focus. Changes
# made before the focus comes back are not spoken.
mine = [e for e in got if e[1] == 'Pályatérkép']
focused = [i for i, e in enumerate(mine) if e[0] == 'object:state-changed:focused']
check(len(focused) <= 1, 'coming back from the box, one focus event: %s' % mine)
after = described(mine[focused[-1] + 1:]) if focused else described(mine)
check(len(after) <= 1, 'and one description heard: %s' % mine)

# In the table, the current row says where its object is, and a nudge is
# told on the focused cell, once.
cell = None
for _ in range(10):
    got = press('Tab')
    cells = [e for e in got if e[0] == 'object:state-changed:focused' and e[2] == 'table cell']
    if cells:
        cell = cells[-1]
        break
check(cell is not None, 'Tab reaches the table')
got = press('alt+Right')
on_cells = [e for e in got if e[0] == 'object:property-change:accessible-description' and e[2] == 'table cell']
on_table = [e for e in got if e[0] == 'object:property-change:accessible-description' and e[2] == 'table']
check(len(on_cells) == 1 and not on_table, 'a nudge in the table is told once, on the cell: %s' % got)

print('%d failed' % len(failures))
sys.exit(1 if failures else 0)
