#!/usr/bin/python3
"""Lists what pikepdf reads of a PDF file's form fields and links, as JSON.

Usage: pikepdf_annotations.py FILE [PASSWORD]

{"form": bool, "needappearances": bool|null,
 "fields": [{"name", "type", "value", "state", "page"}],
 "links": [{"page", "rect": [l, b, r, t], "kind": "uri"|"dest"|"launch"|"gotor"|"none",
            "target": uri, page number (1-based) or file name}],
 "nulls": number of /Annots entries that are not annotations}
Numbers of rectangles are rounded to three decimals.
"""
import json
import sys

import pikepdf


def text(value):
    if value is None:
        return None
    if isinstance(value, pikepdf.Name):
        return str(value)
    if isinstance(value, pikepdf.String):
        return str(value)
    return str(value)


def main():
    password = sys.argv[2] if len(sys.argv) > 2 else ""
    pdf = pikepdf.open(sys.argv[1], password=password)
    pages = {page.objgen: number for number, page in enumerate(pdf.pages, start=1)}
    result = {"form": "/AcroForm" in pdf.Root, "needappearances": None, "fields": [], "links": [], "nulls": 0}
    if "/AcroForm" in pdf.Root:
        form = pdf.Root.AcroForm
        if "/NeedAppearances" in form:
            result["needappearances"] = bool(form.NeedAppearances)
        for field in form.Fields:
            page = field.get("/P")
            result["fields"].append({
                "name": text(field.get("/T")),
                "type": text(field.get("/FT")),
                "value": text(field.get("/V")),
                "state": text(field.get("/AS")),
                "page": pages.get(page.objgen) if page is not None else None,
            })
    for number, page in enumerate(pdf.pages, start=1):
        for annot in page.obj.get("/Annots", []):
            if not isinstance(annot, pikepdf.Dictionary):
                result["nulls"] += 1
                continue
            if annot.get("/Subtype") != "/Link":
                continue
            link = {"page": number, "rect": [round(float(v), 3) for v in annot.Rect], "kind": "none", "target": None}
            if "/Dest" in annot:
                link["kind"] = "dest"
                link["target"] = pages.get(annot.Dest[0].objgen)
            elif "/A" in annot:
                action = annot.A
                kind = str(action.S)
                if kind == "/URI":
                    link["kind"], link["target"] = "uri", str(action.URI)
                elif kind == "/Launch":
                    link["kind"], link["target"] = "launch", str(action.F)
                elif kind == "/GoToR":
                    link["kind"], link["target"] = "gotor", str(action.F)
                else:
                    link["kind"] = kind
            result["links"].append(link)
    json.dump(result, sys.stdout, ensure_ascii=False, indent=1, sort_keys=True)
    sys.stdout.write("\n")


main()
