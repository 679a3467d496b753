# bash completion for lindenmoor-cli: its commands, its options, and files or folders.
# Candidates are read a line each, so that a name with spaces stays one word.
_lindenmoor_cli_reply()
{
    mapfile -t COMPREPLY < <(compgen "$@")
}

_lindenmoor_cli()
{
    local current previous
    current=${COMP_WORDS[COMP_CWORD]}
    previous=${COMP_WORDS[COMP_CWORD-1]}
    local commands="text lines containing not-containing between numbers layout sets properties"
    local options="--source --keep-duplicates --paragraph --set --ext --include --link-targets --list-labels --changes --encoding --regex --json --details -o
        --output --comma --csv --force --jobs -e --text --start --end -q --quiet --status-found
        --files-from -0 --null -c --count -l --files-with-matches -m --max-count -s
        --case-sensitive -i --ignore-case -w --word --glob --exclude --help --version"
    case $previous in
    -o|--output|--comma|--csv|--files-from)
        _lindenmoor_cli_reply -f -- "$current"
        return
        ;;
    --ext)
        _lindenmoor_cli_reply -W "doc docx docm dot dotx dotm rtf odt ott fodt xml htm html mht mhtml txt" -- "$current"
        return
        ;;
    --include)
        _lindenmoor_cli_reply -W "headers footers textboxes endnotes comments embedded all" -- "$current"
        return
        ;;
    --changes)
        _lindenmoor_cli_reply -W "final original marked" -- "$current"
        return
        ;;
    --encoding)
        _lindenmoor_cli_reply -W "UTF-8 UTF-16LE UTF-16BE windows-1250 windows-1251 windows-1252 windows-1253 windows-1254 windows-1255 windows-1256 windows-1257 Shift_JIS EUC-JP GB18030 Big5 EUC-KR KOI8-R ISO-8859-7" -- "$current"
        return
        ;;
    --jobs|--set|-e|--text|--start|--end|-m|--max-count|--glob|--exclude)
        return
        ;;
    esac
    # The command is the first word that is no option, wherever the options stand.
    local word has_command=
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        [[ $word == -* ]] && continue
        [[ " $commands " == *" $word "* ]] && has_command=1 && break
    done
    if [[ -z $has_command && $current != -* ]]; then
        _lindenmoor_cli_reply -W "$commands" -- "$current"
    elif [[ $current == -* ]]; then
        _lindenmoor_cli_reply -W "$options" -- "$current"
    else
        _lindenmoor_cli_reply -f -- "$current"
    fi
}
complete -o filenames -F _lindenmoor_cli lindenmoor-cli
