#!/usr/bin/env python3
"""Writes the expected web sites of family.ged, laid out piece by piece from the page layouts.

The people are listed by hand as the name rules give them (label core, last name, first name,
suffix, full name); the date text is the placeholder {{NOW}}, which the test replaces by the
fixed clock's text. Run from this folder: python3 make_expected.py
"""
import html
import os
import shutil
import urllib.parse

PEOPLE = [  # store order
    ("I1", "Smith", "John", "Jr.", "John Smith Jr."),
    ("I2", "smith", "alice", "", "alice smith"),
    ("I3", "van Gogh", "Vincent", "", "Vincent van Gogh"),
    ("I4", "Müller", "Anna", "", "Anna Müller"),
    ("I5", 'Brown & "Co"', "<script>Eve", "", '<script>Eve Brown & "Co"'),
    ("I6", "?", "Mary", "", "Mary ?"),
    ("I7", "?", "?", "", ""),
    ("I8", "Smith", "Peter", "", "Peter Smith"),
    ("I9", "Ångström", "Zoë", "", "Zoë Ångström"),
]
FAMILIES = 2
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
NOW = "{{NOW}}"


def esc(t):
    return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def pct(t):
    return urllib.parse.quote(t, safe="-._~")


def cap(t):
    return " ".join(w[:1].upper() + w[1:].lower() for w in t.split(" "))


def site(title, stamp, email, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out + "/surnames")
    os.makedirs(out + "/INDI")
    date = NOW if stamp else ""

    def prelude():
        return ("<html><head><title>" + esc(title) + (" " + NOW if stamp else "") + "</title>\n"
                "<style type=\"text/css\"><!--\n"
                "body{\n  background: #FFFFFF;\n  font-family: sans-serif;\n  font-size: 12px;\n  color: #000000;\n}\n"
                "td{\n  font-family: sans-serif;\n  font-size: 12px;\n  color: #000000;\n}\n"
                "--></style>\n</head>\n")

    banner_a = ("<body>\n\n<table border=0 width=600 cellpadding=10><tr><td bgcolor=\"#CCCCCC\"><font size=+2>"
                + esc(title) + "</font>\n<br>\n<i>" + date + "</i>\n<tr><td>\n")
    banner_b = ("<body>\n<table border=0 width=600 cellpadding=10><tr><td bgcolor=#CCCCCC><font size=+2>"
                + esc(title) + "</font>\n<br>\n<i>" + date + "</i>\n<tr><td>\n")
    contact = " | <a href=\"mailto:" + esc(email) + "\">Contact</a>\n" if email else ""
    end = "</table></body></html>\n"

    surnames = sorted({p[1] for p in PEOPLE}, key=lambda s: s.encode())
    home = prelude() + banner_a + "<a href=\"surnames/index.html\">All surnames</a> |\n"
    for letter in ALPHABET:
        home += "<a href=\"INDI_" + letter + ".html\">" + letter + "</a>\n"
        people = [p for p in PEOPLE if cap(p[1]).startswith(letter)]
        people.sort(key=lambda p: (p[1].encode(), p[2].encode()))
        page = prelude() + banner_b + "<a href=\"index.html\">Home</a>\n" + contact + "<p>"
        for m in ALPHABET:
            page += "<a href=\"INDI_" + m + ".html\">\n" + m + "</a>\n"
        page += "<p><tr><td valign=top>"
        for i, p in enumerate(people):
            if len(people) > 20 and i == len(people) // 2:
                page += "<td valign=top>"
            page += ("<a href=\"INDI/" + pct(p[0]) + ".html\">" + esc(p[1]) + ", " + esc(p[2]) + " " + esc(p[3])
                     + "</a><br>\n\n\n")
        write(out + "/INDI_" + letter + ".html", page + end)
    home += ("<p>\n" + str(len(PEOPLE)) + " individual records in this database<br>\n" + str(FAMILIES)
             + " family records in this database\n<br>\n" + str(len(surnames)) + " surnames in this database\n")
    if email:
        home += "<p><a href=\"mailto:" + esc(email) + "\">Contact the owner of this database</a>\n"
    write(out + "/index.html", home + "\n\n\n\n\n" + end)

    listing = prelude() + banner_b + "<a href=\"../index.html\">Home</a>\n" + contact + "<p>"
    for s in surnames:
        f = "unknown" if s == "?" else s
        listing += "<a href=\"\n" + pct(f) + ".html\">\n" + esc(f) + "</a><br>\n"
    write(out + "/surnames/index.html", listing + "\n" + end)

    for s in surnames:
        f = "unknown" if s == "?" else s
        words = s.lower().split(" ")
        page = prelude() + banner_a + "<a href=\"../index.html\">Home</a>\n" + contact + "<p>"
        for p in PEOPLE:
            have = p[4].lower().split(" ")
            if all(w in have for w in words):
                page += "<a href=\"../INDI/\n" + pct(p[0]) + ".html\">" + esc(p[4]) + "</a><br>\n\n"
        write(out + "/surnames/" + f + ".html", page + "\n\n" + end)

    for p in PEOPLE:
        write(out + "/INDI/" + p[0] + ".html", "HTML result")


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


site('Our "Family" & <Friends>', True, "me&you@example.org", "expected-stamp-email")
site("Kinloom 3.0", False, "", "expected-plain")
